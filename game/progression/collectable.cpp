#include "game/progression/collectable.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/combat/tags.h"
#include "game/toolkit/extensions.h"
#include "game/toolkit/nimbo_engine.h"

namespace {
// Sounds of a pickup are heard near it and fade out within a few steps of the squad.
constexpr float kSoundMinDistance = 5.0f;
constexpr float kSoundMaxDistance = 10.0f;
constexpr float kSoundSpatialBlend = 1.0f;
}  // namespace

void Collectable::onCreate() {
    mT_ = &transform();
    audioPool_.emplace(*this, kSoundMinDistance, kSoundMaxDistance, kSoundSpatialBlend);
    col_ = object().getComponent<engine::Collider>();
    if (col_) col_->setEnabled(false);
}

void Collectable::onEnable() {
    // A new use: nobody took it yet, and it cannot be taken while it lands.
    isTriggered = false;
    isVisible = true;
    if (col_) col_->setEnabled(false);
    // The hop starts on the next frame, from wherever the spawner has put it by then. A pool
    // fill activates each copy once only to create it, and deactivates it at once, which stops
    // this before it moves anything.
    startRoutine(Land());
}

void Collectable::onDisable() {
    hop_.stop();
    if (col_) col_->setEnabled(false);
}

bool Collectable::landed() const { return col_ && col_->enabled(); }

engine::Routine Collectable::Land() {
    co_await engine::Wait::nextFrame();
    engine::Random& random = engine::Engine::get().random();
    const float u = random.range(-kHopReach, kHopReach);
    const float v = random.range(-kHopReach, kHopReach);
    const glm::vec3 target = mT_->position() + glm::vec3(u, 0.0f, v);
    hop_ = NimboEngine::Move_ByArc(object(), target, kHopSpeed, kHopHeight, false, NimboEngine::Action(*this, [this] {
                                       if (col_) col_->setEnabled(true);
                                   }));
}

void Collectable::onFixedUpdate() {
    if (!isVisible) return;
    const float degrees = engine::Engine::get().time().fixedDeltaTime() * kSpinDegreesPerSecond;
    mT_->setLocalRotation(mT_->localRotation() * engine::math::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void Collectable::onTriggerEnter(engine::Collider& other) {
    if (isTriggered || other.object().tag() != Tags::CollectableRadar) return;
    isTriggered = true;
    OnTrigger(other.transform());
    if (triggerSound && audioPool_) Extensions::Play(triggerSound, *audioPool_, 1.0f, 1.0f);
}
