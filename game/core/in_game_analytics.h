#pragma once
// InGameAnalytics: tells the publisher kit when a level starts (with the chapter number the
// player sees) and how it ended. One per game scene, so every level load sends one start
// report, and every level that ends, won or lost, one end report; a level left before it ends
// sends none.

#include "engine/core/component.h"

class InGameAnalytics : public engine::Component {
public:
    // The end report's score: the game keeps none.
    static constexpr double kScore = 0.0;

    // Sends the level-start report with ChapterManager::ChapterLevel. Called from the first
    // frame, after every creation step of the scene (the chapter manager's among them).
    void onLevelStarted();
    // Handler of EventManager::onLevelCompleted: sends the level-end report.
    void onLevelCompleted(bool isSuccess);

protected:
    void onCreate() override;
    void onStart() override;
};
