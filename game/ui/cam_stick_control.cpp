#include "game/ui/cam_stick_control.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "game/core/event_manager.h"

namespace {
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

glm::vec3 insideUnitSphere() {
    engine::Random& r = engine::Engine::get().random();
    for (;;) {
        // One draw per statement, so x, y and z come in the same order on every compiler.
        const float x = r.range(-1.0f, 1.0f);
        const float y = r.range(-1.0f, 1.0f);
        const float z = r.range(-1.0f, 1.0f);
        const glm::vec3 p(x, y, z);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}
}  // namespace

void CamStickControl::onCreate() {
    engine::Camera* cam = object().getComponentInChildren<engine::Camera>();
    Cam = cam;
    camT = cam ? &cam->object() : nullptr;
    stickT = &transform();
    movePos = stickT->position();
    moveGap = camT ? camT->transform().localPosition() : glm::vec3(0.0f);
    AimGap = moveGap;
    EventManager::onCameraShake.add<&CamStickControl::onCameraShake>(this);
}

void CamStickControl::onDestroy() {
    // The hub empties its events at scene teardown, but a rig destroyed on its own must not be
    // left behind for the next shake to call.
    EventManager::onCameraShake.remove<&CamStickControl::onCameraShake>(this);
}

void CamStickControl::onCameraShake(float magnitude) { shakeDuration = magnitude * 0.1f; }

void CamStickControl::onLateUpdate() {
    const float dt = engine::Engine::get().time().deltaTime();
    movePos += (AimPos - movePos) * clamp01(dt * LerpPosSpeed);
    moveRot = engine::math::slerp(moveRot, AimRot, clamp01(dt * LerpRotSpeed));
    moveGap += (AimGap - moveGap) * clamp01(dt * LerpGapSpeed);
    if (shakeDuration > 0.0f) {
        // Drawn even when the player turned shaking off, so the setting leaves the run's other
        // random draws, and a seeded run, as they were.
        shakeVector = insideUnitSphere() * (shakeEnabled ? shakeAmount : 0.0f);
        shakeDuration -= dt;
    } else {
        shakeVector = glm::vec3(0.0f);
    }
    stickT->setPosition(movePos + shakeVector);
    stickT->setRotation(moveRot);
    if (camT) camT->transform().setLocalPosition(moveGap);
}
