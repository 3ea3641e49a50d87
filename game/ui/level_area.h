#pragma once
// LevelArea: the level meter of the HUD, a bar that fills with experience (onExpRatio) and a
// label with the player level, punched at every level-up. It hides when the level ends.

#include "engine/core/component.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

class LevelArea : public engine::Component {
public:
    engine::Image* fill = nullptr;  // authored: a filled image
    engine::Label* text = nullptr;  // authored

    // The player level shown before the first announcement: PlayerLevelManager.PlayerLevel
    // (Part 5.2), which that manager's creation step sets to 1 before any first frame runs.
    static constexpr int kStartLevel = 1;

    void onExpRatio(float ratio);
    void onPlayerLevelUp(int level);

protected:
    void onStart() override;

private:
    void onLevelCompleted(bool isSuccess);
};
