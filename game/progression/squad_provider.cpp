/*
 * An activation starts the expiry timer, and the first accepted collider raises the recruit event
 * and starts a shorter one; each timer ends by deactivating the object.
 */
#include "game/progression/squad_provider.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/combat/agent.h"
#include "game/combat/i_attackable.h"
#include "game/combat/tags.h"
#include "game/combat/team.h"
#include "game/core/event_manager.h"
#include "game/toolkit/nimbo_engine.h"

void SquadProvider::onEnable() {
    isTriggered = false;
    // Owned by the pickup, so a pool fill's brief activation, or a deactivation, ends it.
    startRoutine(Expire());
}

// A delay left pending could switch off the copy during its next use.
void SquadProvider::onDisable() { taken_.stop(); }

engine::Routine SquadProvider::Expire() {
    co_await engine::Wait::seconds(kLifetime);
    object().setActive(false);
}

void SquadProvider::onTriggerEnter(engine::Collider& other) {
    if (isTriggered || other.object().tag() != Tags::Attackable) return;
    IAttackable* fighter = Agent::attackableOf(other);
    // The tag does not tell the teams apart, so the fighter's own team decides. A refused collider
    // leaves isTriggered false, and the pickup can still be taken.
    if (!fighter || fighter->GetTeam() != static_cast<int>(Team::Player)) return;
    EventManager::Fire_onGetNewSquad();
    isTriggered = true;
    taken_ = NimboEngine::Delay(kTakenLifetime, NimboEngine::Action(*this, [this] { object().setActive(false); }));
}
