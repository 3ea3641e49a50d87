/*
 * Runs one use of a pooled pickup as a chain: activation resets and dresses it, being taken starts
 * the flight, the flight's end calls onReach, and that starts the delay that switches the object
 * off. Both waits are held in handles, so onDisable can cut the chain at either one. Landing and
 * the taken-once check stay in the base.
 */
#include "game/progression/collectable_lerpable.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/core/event_manager.h"
#include "game/toolkit/extensions.h"
#include "game/toolkit/nimbo_engine.h"

void Collectable_Lerpable::onEnable() {
    Collectable::onEnable();
    engine::Random& random = engine::Engine::get().random();
    // onReach leaves the effect on and the body off, so a reused copy has both put back here.
    if (reachVFX) reachVFX->setActive(false);
    engine::SceneObject* body = mainObj.get();
    if (!body) return;
    body->setActive(true);
    const auto& looks = body->children();
    if (!looks.empty()) {
        const auto pick = static_cast<std::size_t>(random.range(0, static_cast<int>(looks.size())));
        // Index loop: a look switched on or off may change nothing of the list, but is not
        // trusted not to.
        for (std::size_t i = 0; i < looks.size(); ++i) looks[i]->setActive(i == pick);
    }
    const float x = static_cast<float>(random.range(-45, 45));
    const float z = static_cast<float>(random.range(-10, 10));
    // The body is tilted, not the object, whose own up axis the base spins about.
    body->transform().setRotation(engine::math::fromEuler(glm::radians(glm::vec3(x, 0.0f, z))));
}

void Collectable_Lerpable::onDisable() {
    flight_.stop();
    done_.stop();
    Collectable::onDisable();
}

void Collectable_Lerpable::OnTrigger(engine::Transform& otherT) {
    flight_ = NimboEngine::Move_OverTime(object(), otherT.object(), kFlightTime, NimboEngine::Action(*this, [this] { onReach(); }));
}

void Collectable_Lerpable::onReach() {
    if (engine::SceneObject* body = mainObj.get()) body->setActive(false);
    if (engine::SceneObject* effect = reachVFX.get()) effect->setActive(true);
    // Started before the pick is announced, so the switch-off is already pending when listeners
    // run.
    done_ = NimboEngine::Delay(kEffectTime, NimboEngine::Action(*this, [this] { object().setActive(false); }));
    EventManager::Fire_onCollectablePick(collectableType);
    if (reachSound) {
        if (AudioPool* pool = audioPool()) Extensions::Play(reachSound, *pool, 1.0f, 1.0f);
    }
}
