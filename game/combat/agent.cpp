/*
 * Carries a fighter through its life: set-up, damage, death and removal. Prepare must come first:
 * it supplies the team that Prepare_Radar hands to the radar and the stats that GetDamage divides
 * by. Damage goes through GetDamage, which calls DieOps once health runs out; that takes the
 * fighter out of play, raises onDie and schedules its removal. Separately, pause events set the
 * animator's speed, and a routine blends the weight of animator layer 1.
 */
#include "game/combat/agent.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "game/combat/agent_stats.h"
#include "game/combat/anim_parameters.h"
#include "game/combat/radar.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/toolkit/nimbo_engine.h"

namespace {
constexpr float kDieFade = 0.2f;          // of the "Die" state's length
constexpr float kBodyStaysFor = 1.0f;     // seconds after death
constexpr float kDestroyedAfter = 10.0f;  // seconds after death
constexpr float kLayerBlendSpeed = 8.0f;  // weight per second
constexpr float kLayerCloseEnough = 0.01f;
}  // namespace

void Agent::onCreate() {
    mT_ = &transform();
    mAnimator_ = object().getComponentInChildren<engine::Animator>();
    mAgent_ = object().getComponent<engine::NavAgent>();
    triggerCol_ = object().getComponent<engine::Collider>();
    if (triggerCol_) triggerCol_->setOwner(this);
    EventManager::onPause.add<&Agent::onPause>(this);
    // Once dead, the fighter ignores pause events, so a later pause or resume leaves its
    // animator's speed alone.
    onDie.add<&Agent::stopListeningToPause>(this);
}

void Agent::stopListeningToPause() { EventManager::onPause.remove<&Agent::onPause>(this); }

IAttackable* Agent::attackableOf(const engine::Collider& hit) {
    if (Agent* fighter = hit.ownerAs<Agent>()) return fighter;
    return hit.object().getComponent<IAttackable>();
}

float Agent::HPRatio() const { return agentStats_ ? currentHP_ / agentStats_->MaxHP : 0.0f; }

// `stats` must not be null, as MaxHP is read here at once; the card is merely stored.
Agent& Agent::Prepare(const AgentCard* agentCard, AgentStats* stats, Team team) {
    agentCard_ = agentCard;
    agentStats_ = stats;
    team_ = static_cast<int>(team);
    currentHP_ = stats->MaxHP;
    if (triggerCol_) triggerCol_->setEnabled(true);
    if (mAgent_) mAgent_->setEnabled(true);
    object().setActive(true);
    return *this;
}

Radar* Agent::Prepare_Radar(float radarRadius) {
    radar_ = Radar::Spawn(object(), this, team_, radarRadius);
    radar_->onRadarEnter.add<&Agent::onRadarEnter>(this);
    radar_->onRadarEmpty.add<&Agent::onRadarEmpty>(this);
    return radar_;
}

void Agent::GetDamage(AttackDef attackDef) {
    // The health check keeps further hits on a dead fighter from running DieOps again.
    if (currentHP_ <= 0.0f || GameManager::isFinished()) return;
    currentHP_ -= attackDef.damage;
    onHpRatioChanged.raise(currentHP_ / agentStats_->MaxHP);
    if (currentHP_ <= 0.0f) DieOps();
}

glm::vec3 Agent::GetPos() { return mT_->position(); }

glm::vec3 Agent::GetAimPos() { return aimPos ? aimPos->transform().position() : mT_->position(); }

void Agent::DieOps() {
    if (mAnimator_) mAnimator_->crossFade(AnimParameters::Die, kDieFade);
    if (mAgent_) mAgent_->setEnabled(false);
    if (radar_) radar_->SetEnable(false);
    if (triggerCol_) triggerCol_->setEnabled(false);
    // Raised after movement, radar and collider are off, so listeners see a fighter already out of
    // play.
    onDie.raise();
    // On the runner, not as routines of this fighter: whatever stops its own routines must not
    // keep its body on the field. Bound to the object, so a level unloaded meanwhile skips them.
    engine::SceneObject& body = object();
    NimboEngine::Delay(kBodyStaysFor, NimboEngine::Action(body, [&body] { body.setActive(false); }));
    // Both delays count from death, so the body is destroyed 9 seconds after it is hidden.
    NimboEngine::Delay(kDestroyedAfter, NimboEngine::Action(body, [&body] { body.destroy(); }));
}

void Agent::onRadarEnter(IAttackable*) {}
void Agent::onRadarEmpty() {}

void Agent::onPause(bool isPaused) {
    if (!mAnimator_) return;
    // Each fighter comes back at its own pace, so a crowd does not move in lockstep.
    mAnimator_->setSpeed(isPaused ? 0.0f : engine::Engine::get().random().range(0.95f, 1.05f));
}

void Agent::SetUpperLayerWeight(float aim) {
    aimLayerWeight = aim;
    // A blend already running reads aimLayerWeight every frame, so it turns towards the new value
    // without a second routine.
    if (!isLayerWeightLerping) startRoutine(LerpLayerWeight());
}

engine::Routine Agent::LerpLayerWeight() {
    isLayerWeightLerping = true;
    float weight = mAnimator_ ? mAnimator_->getLayerWeight(1) : aimLayerWeight;
    while (mAnimator_ && std::abs(weight - aimLayerWeight) > kLayerCloseEnough) {
        const float step = kLayerBlendSpeed * engine::Engine::get().time().deltaTime();
        // Clamping to one step prevents overshoot: at 60 frames per second a step is about 0.133,
        // so going from 0 to 1 takes 8 frames, the last one shortened to land on 1.
        weight += std::clamp(aimLayerWeight - weight, -step, step);
        mAnimator_->setLayerWeight(1, weight);
        co_await engine::Wait::nextFrame();
    }
    isLayerWeightLerping = false;
}
