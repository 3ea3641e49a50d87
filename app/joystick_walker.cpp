/*
 * Moves an object from the joystick's events and passes its position on to the camera. The walking
 * happens inside the stick event, not in the update step, which only turns the `moving_` flag left
 * by the last stick or release event into an Animator value. Handlers are added on creation and
 * must come off on destruction.
 */
#include "app/joystick_walker.h"

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/core/event_manager.h"
#include "game/toolkit/extensions.h"
#include "game/toolkit/nimbo_joystick.h"
#include "game/ui/cam_stick_control.h"

void JoystickWalker::onCreate() {
    animator_ = object().getComponent<engine::Animator>();
    if (animator_) velVertical_ = animator_->parameterIndex("velVertical");
    // Made before the handlers are added, because a press dereferences the pool without a check.
    audioPool_ = std::make_unique<AudioPool>(*this, 1.0f, 50.0f, 0.0f);  // a UI click: not positional
    NimboJoystick::onDeltaJoystick_Normalized.add<&JoystickWalker::onStick>(this);
    NimboJoystick::onDragEnd.add<&JoystickWalker::onRelease>(this);
    NimboJoystick::onPointerDown.add<&JoystickWalker::onPress>(this);
    NimboJoystick::onPointerClick.add<&JoystickWalker::onTap>(this);
}

void JoystickWalker::onDestroy() {
    // The joystick's events are static and outlive this scene.
    NimboJoystick::onDeltaJoystick_Normalized.remove<&JoystickWalker::onStick>(this);
    NimboJoystick::onDragEnd.remove<&JoystickWalker::onRelease>(this);
    NimboJoystick::onPointerDown.remove<&JoystickWalker::onPress>(this);
    NimboJoystick::onPointerClick.remove<&JoystickWalker::onTap>(this);
}

void JoystickWalker::onStick(glm::vec2 normalized) {
    // Called from the joystick's drag step, once a frame while a finger holds it.
    const glm::vec3 d(normalized.x, 0.0f, normalized.y);
    // A centred stick stops the run here, before the division by a zero length. Otherwise the
    // tilt's size drops out: (0.3, 0.4) has length 0.5 and gives direction (0.6, 0, 0.8), so at
    // speed 6 a 1/60 s frame moves 0.1 units.
    const float length = glm::length(d);
    moving_ = length > 0.0f;
    if (!moving_) return;
    const glm::vec3 direction = d / length;
    engine::Transform& t = transform();
    t.setPosition(t.position() + direction * speed * engine::Engine::get().time().deltaTime());
    t.setRotation(engine::lookRotation(direction));
    // Read back after the move, so the camera target is this frame's position.
    CamStickControl::AimPos = t.position();
}

void JoystickWalker::onRelease() { moving_ = false; }

void JoystickWalker::onPress(glm::vec2) { Extensions::Play(pressSound, *audioPool_, 1.0f, 1.0f); }

void JoystickWalker::onTap(glm::vec2) { EventManager::Fire_onCameraShake(3.0f); }

void JoystickWalker::onUpdate() {
    if (animator_)
        animator_->setFloat(velVertical_, moving_ ? 1.0f : 0.0f, 0.1f, engine::Engine::get().time().deltaTime());
}
