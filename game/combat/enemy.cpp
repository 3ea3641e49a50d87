#include "game/combat/enemy.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/nav/nav_agent.h"
#include "engine/core/scene_object.h"
#include "engine/physics/body.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/enemy_card.h"
#include "game/combat/anim_parameters.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/squad/squad.h"
#include "game/squad/squad_container.h"
#include "game/toolkit/nimbo_engine.h"
#include "game/ui/damage_text.h"

namespace {
constexpr float kScalePerLevel = 0.2f;
constexpr float kStrikeWindUp = 0.3f;  // seconds from the swing to the blow
constexpr float kTurnRate = 10.0f;     // share of the turn made per second
constexpr float kFacing = 1.0f - 1e-7f;  // a turn this close to done is done
constexpr float kHitFlash = 0.1f;      // seconds a hurt enemy shows white
// Walking less than this share of its step on the ground, an enemy is held by an obstacle.
constexpr float kHeld = 0.25f;
constexpr int kWaitSteps = 3;  // steps a stopped enemy waits before it looks again

void collectRenderers(const engine::SceneObject& o, std::vector<engine::MeshRenderer*>& out) {
    if (engine::MeshRenderer* r = o.getComponent<engine::MeshRenderer>()) out.push_back(r);
    for (const engine::SceneObject* child : o.children()) collectRenderers(*child, out);
}
}  // namespace

void Enemy::Activate(const EnemyCard* enemyCard, int powerIndex, engine::Material*) {
    stats_ = enemyCard->stats.Copy();
    mesh = object().getComponentInChildren<engine::MeshRenderer>();
    parts_.clear();
    collectRenderers(object(), parts_);
    int level = engine::Engine::get().random().range(0, powerIndex);
    if (!enemyCard->materials.empty()) {
        // A kind has no look past its last tint, so it grows no stronger than that either.
        level = std::min(level, static_cast<int>(enemyCard->materials.size()) - 1);
        if (mesh) mesh->setSharedMaterial(enemyCard->materials[static_cast<std::size_t>(level)]);
    }
    transform().setLocalScale(transform().localScale() * (1.0f + kScalePerLevel * static_cast<float>(level)));
    stats_.Damage *= static_cast<float>(level + 1);
    stats_.MaxHP *= static_cast<float>(level + 1);
    // Prepared on the raised stats, so the enemy starts at the full hit points of its level.
    Prepare(enemyCard, &stats_, Team::Enemy);
    attackDistanceSqr = stats_.AttackDistance * stats_.AttackDistance;
    startRoutine(CheckAttack());
}

void Enemy::onCreate() {
    Agent::onCreate();
    body_ = object().getComponent<engine::Body>();
}

void Enemy::onStart() {
    // Each its own pace, so a pack does not move in lockstep.
    if (engine::Animator* animator = mAnimator()) animator->setSpeed(engine::Engine::get().random().range(0.9f, 1.1f));
    if (test_enemyCard) Activate(test_enemyCard, test_power, nullptr);
}

Squad* Enemy::leader() {
    const SquadContainer* squad = SquadContainer::instance.get();
    return squad ? squad->TargetHero() : nullptr;
}

AttackDef Enemy::attackOn(Squad* target) {
    AttackDef attack;
    attack.attacker = AttackableRef::of(this);
    attack.target = AttackableRef::of(target);
    attack.damage = agentStats()->Damage;
    return attack;
}

engine::Routine Enemy::CheckAttack() {
    co_await engine::Wait::endOfFrame();
    co_await engine::Wait::endOfFrame();
    // The interval as it is now holds for the enemy's whole life.
    const float interval = agentStats()->AttackInterval;
    co_await engine::Wait::seconds(interval);
    while (!IsDeath() && !GameManager::isFinished()) {
        while (GameManager::isPaused()) co_await engine::Wait::nextFrame();
        if (Squad* target = leader()) {
            const glm::vec3 v = target->GetPos() - GetPos();
            look = v;
            if (glm::dot(v, v) <= attackDistanceSqr) {
                Attack();
                forward = glm::vec3(0.0f);
            } else {
                forward = glm::normalize(v);
            }
        }
        co_await engine::Wait::seconds(interval);
    }
}

void Enemy::onFixedUpdate() {
    if (GameManager::isPaused() || GameManager::isFinished() || IsDeath()) return;
    const float dt = engine::Time::kFixedStep;
    if (waiting_ > 0) {
        --waiting_;
    } else if (glm::dot(forward, forward) > 0.0f) {
        const glm::vec3 wanted = forward * dt * agentStats()->MovementSpeed;
        // It steps round the bodies in its way, or waits behind them: a crowd queues in rings
        // round the squad instead of squeezing its front rank into it, rank after rank. One
        // stopped waits a few steps before it looks again, as a queue's rear ranks move on a
        // moment after the front: a packed crowd, most of which waits, costs that much less.
        const glm::vec3 step = body_ ? body_->clearStep(wanted) : wanted;
        if (step == glm::vec3(0.0f)) waiting_ = kWaitSteps;
        if (engine::NavAgent* agent = mAgent()) {
            const glm::vec3 from = transform().position();
            agent->move(step);
            // Held by a rock or a crate standing square across its way (it slides along the
            // ones it meets at a slant), it walks along it instead until its next decision, on
            // the side the squad has moved to since that decision. A step the bodies around cut
            // short says nothing of the ground: the rest of it may be too small to be walked.
            const glm::vec3 went = transform().position() - from;
            if (glm::dot(step, step) >= kHeld * glm::dot(wanted, wanted) &&
                glm::dot(went, went) < kHeld * kHeld * glm::dot(step, step)) {
                const glm::vec3 left(-forward.z, 0.0f, forward.x);
                forward = glm::dot(left, SquadContainer::Pos - from) >= 0.0f ? left : -left;
            }
        } else {
            transform().setPosition(transform().position() + step);
        }
    }
    if (glm::dot(look, look) > 0.0f) {
        if (look != facedLook_) {
            facedLook_ = look;
            facing_ = engine::lookRotation(look);
        }
        // Once it faces its target it is left alone, so a standing crowd's rigs stay as cached.
        engine::Transform& t = transform();
        const glm::quat now = t.rotation();
        if (now != facing_) {
            const glm::quat turned = engine::math::slerp(now, facing_, std::min(1.0f, kTurnRate * dt));
            t.setRotation(std::abs(glm::dot(turned, facing_)) > kFacing ? facing_ : turned);
        }
    }
}

void Enemy::Attack() {
    if (GameManager::isFinished()) return;
    if (engine::Animator* animator = mAnimator()) animator->setTrigger(AnimParameters::attack);
    // The blow lands wherever the member then is, whatever befalls this enemy meanwhile, paused
    // or not; a member gone by then takes nothing. Bound to the enemy's body, which outlasts the
    // wind-up by far, so only an unloaded level drops it.
    NimboEngine::Delay(kStrikeWindUp, NimboEngine::Action(object(), [strike = attackOn(leader())] { strike.DoAttack(); }));
}

void Enemy::GetDamage(AttackDef attackDef) {
    const float before = CurrentHP();
    Agent::GetDamage(attackDef);
    // Only a hit that hurts flashes: a corpse, or any enemy once the level is over, takes none.
    if (CurrentHP() < before)
        for (engine::MeshRenderer* part : parts_) part->flash(kHitFlash);
    DamageText::Activate(GetAimPos(), AgentStats::formatNumber(attackDef.damage, "N0"), DamageText::kYellow);
}

void Enemy::DieOps() {
    Agent::DieOps();
    EventManager::Fire_onEnemyDie(this);
    // The body's own material: the tint stays as it is on the rest of the pack.
    if (mesh) mesh->material().setColor(engine::Material::kColor, dieColor);
    // The body's removal runs on the motion runner, not here, and goes on.
    stopAllRoutines();
}
