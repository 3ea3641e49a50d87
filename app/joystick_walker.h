#pragma once
// JoystickWalker: the joystick debug scene's stand-in for the squad. It walks its object over
// the ground the way the squad is steered (only the stick's direction counts: world X from
// the stick's horizontal axis, world Z from its vertical one), faces where it goes, feeds its
// Animator so it runs, and publishes its position as the follow camera's target. A press
// plays `pressSound`; a tap that is not a drag shakes the camera, so a person trying the scene
// sees and hears every joystick event the game uses.

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "game/toolkit/audio_pool.h"

namespace engine {
class Animator;
}

class JoystickWalker : public engine::Component {
public:
    float speed = 6.0f;  // world units per second of game time
    engine::AudioClipPtr pressSound;

protected:
    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void onStick(glm::vec2 normalized);
    void onRelease();
    void onPress(glm::vec2 position);
    void onTap(glm::vec2 position);

    bool moving_ = false;
    engine::Animator* animator_ = nullptr;
    int velVertical_ = -1;
    std::unique_ptr<AudioPool> audioPool_;
};
