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

    void onExpRatio(float ratio);
    void onPlayerLevelUp(int level);

protected:
    void onStart() override;

private:
    void onLevelCompleted(bool isSuccess);
};
