#pragma once
// ChapterArea: the chapter meter of the HUD, a bar that fills with the kills toward the boss
// (onChapterCompleteRatio; full from the kill that reaches the target on) and a label with the
// chapter number. It hides when the level ends.

#include "engine/core/component.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

class ChapterArea : public engine::Component {
public:
    engine::Image* chapterFill = nullptr;  // authored: a filled image
    engine::Label* chaptertext = nullptr;  // authored

    void onChapterCompleteRatio(float ratio);

protected:
    void onStart() override;

private:
    void onLevelCompleted(bool isSuccess);
};
