/*
 * Runs one squad member from activation to death. Activation hooks it to the container's movement
 * and to the level-ups; the movement handlers store the squad's offset and the locomotion input,
 * which the fixed step reads to turn the body and feed the animator. That step also runs the
 * attack timer, whose target decides the facing and the locomotion input. Without stats the step
 * does nothing.
 */
#include "game/squad/squad.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/combat/agent_card.h"
#include "game/combat/agent_stats.h"
#include "game/combat/anim_parameters.h"
#include "game/combat/projectile.h"
#include "game/combat/radar.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/squad/squad_card.h"
#include "game/squad/squad_container.h"
#include "game/ui/damage_text.h"

namespace {
constexpr float kSoundMinDistance = 5.0f;
constexpr float kSoundMaxDistance = 100.0f;
constexpr float kRadarRadius = 2.0f;   // the trigger's; target searches use the attack distance
constexpr float kTurnRate = 10.0f;     // share of the turn made per second
constexpr float kMostForwardWhileAiming = 0.5f;
constexpr float kLocoDamping = 0.1f;   // seconds
}  // namespace

void Squad::onCreate() {
    Agent::onCreate();
    Prepare_Radar(kRadarRadius);
}

void Squad::onStart() {
    if (!test_card) return;
    if (SquadContainer* squad = SquadContainer::instance.get()) Activate(test_card, squad);
    else engine::log::warn("squad member \"{}\" has a card but no squad to join", object().name());
}

// The spawn notice goes out last, so its listeners find the card, the container, the subscriptions
// and the sound pool in place.
Squad& Squad::Activate(SquadCard* heroCard, SquadContainer* container) {
    Prepare(heroCard, container->GetStatsByType(heroCard->heroType), Team::Player);
    squadCard_ = heroCard;
    playerContainer = container;
    container->onMove.add<&Squad::onMove>(this);
    container->onStop.add<&Squad::onStop>(this);
    EventManager::onPlayerLevelUp.add<&Squad::onPlayerLevelUp>(this);
    // Pairs with the three subscriptions above: each needs its removal in stopFollowing, or the
    // squad would go on moving a dead member.
    onDie.add<&Squad::stopFollowing>(this);
    Prepare_Attack();
    EventManager::Fire_onHeroSpawned(this);
    return *this;
}

// The container may already be gone, and its events with it; the level-up event is reached without
// it, so that removal is unconditional.
void Squad::stopFollowing() {
    if (SquadContainer* container = playerContainer.get()) {
        container->onMove.remove<&Squad::onMove>(this);
        container->onStop.remove<&Squad::onStop>(this);
    }
    EventManager::onPlayerLevelUp.remove<&Squad::onPlayerLevelUp>(this);
}

void Squad::Prepare_Attack() { audioPool = std::make_unique<AudioPool>(*this, kSoundMinDistance, kSoundMaxDistance, 1.0f); }

void Squad::CastAttack(IAttackable* target) {
    AttackDef attackDef;
    attackDef.attacker = AttackableRef::of(this);
    attackDef.target = AttackableRef::of(target);
    attackDef.damage = agentStats()->Damage;
    attackDef.accuracy = agentStats()->Accuracy;
    OnAttack(attackDef);
}

void Squad::OnAttack(AttackDef) {}

// With an interval of 1 s a cast sets remainingTime to 1. The target is kept until the timer falls
// below 0.5, then looked up on every step, and the cast comes at 0 or less.
void Squad::attackCycle(float dt) {
    if (IsDeath()) return;  // the physics step runs it only while the game is not paused
    remainingTime -= dt;
    const AgentStats& stats = *agentStats();
    // Past half the interval the member looks again; before, it keeps its last target, even one
    // that has died since.
    if (remainingTime < stats.AttackInterval * 0.5f)
        target = AttackableRef::of(radar() ? radar()->GetNearest(stats.AttackDistance) : nullptr);
    if (remainingTime > 0.0f) return;
    // Without a target the timer keeps falling below zero, so the search goes on and a target is
    // attacked in the step that finds it.
    if (IAttackable* t = target.get()) {
        CastAttack(t);
        remainingTime = stats.AttackInterval;
    }
}

void Squad::onFixedUpdate() {
    if (GameManager::isPaused() || !agentStats()) return;
    const float dt = engine::Time::kFixedStep;
    attackCycle(dt);
    engine::Transform& t = transform();
    if (IAttackable* aimed = target.get()) {
        // onMove stores the unscaled offset to the target, so a target 8 ahead gives z = 8, cut to
        // 0.5 here; x is not limited.
        locoVector.z = std::clamp(locoVector.z, -kMostForwardWhileAiming, kMostForwardWhileAiming);
        const glm::vec3 look = aimed->GetPos() - t.position();
        if (glm::dot(look, look) > 0.0f) aimRot = engine::lookRotation(look);
    } else if (glm::dot(deltaMoveVector, deltaMoveVector) > 0.0f) {
        aimRot = engine::lookRotation(deltaMoveVector);
    }
    // Takes a share of the remaining angle, so the turn slows as it closes: a share of 0.2 brings
    // 90 degrees to 72, then 57.6. The cap at 1 prevents overshooting.
    t.setRotation(engine::math::slerp(t.rotation(), aimRot, std::min(1.0f, kTurnRate * dt)));
    if (engine::Animator* animator = mAnimator()) {
        animator->setFloat(AnimParameters::velHorizontal, locoVector.x, kLocoDamping, dt);
        animator->setFloat(AnimParameters::velVertical, locoVector.z, kLocoDamping, dt);
    }
}

// The member is the container's child, so its local origin is the squad's centre. With a step of
// 0.1, a member 2 away comes to 1.9 and one 0.05 away lands on the centre; that case also keeps a
// zero distance out of the division.
void Squad::onMove(glm::vec3 deltaMove, float speed) {
    deltaMoveVector = deltaMove;
    engine::Transform& t = transform();
    const glm::vec3 local = t.localPosition();
    const float step = speed * engine::Engine::get().time().deltaTime();
    const float distance = glm::length(local);
    t.setLocalPosition(distance <= step ? glm::vec3(0.0f) : local - local / distance * step);
    if (IAttackable* aimed = target.get()) {
        locoVector = glm::inverse(t.rotation()) * (aimed->GetPos() - t.position());
    } else {
        locoVector.x = 0.0f;
        locoVector.z = 1.0f;
    }
}

void Squad::onStop() {
    deltaMoveVector = glm::vec3(0.0f);
    locoVector = glm::vec3(0.0f);
}

void Squad::onPlayerLevelUp(int) { onlevelUp.raise(); }

void Squad::GetDamage(AttackDef attackDef) {
    Agent::GetDamage(attackDef);
    DamageText::Activate(GetAimPos(), AgentStats::formatNumber(attackDef.damage, "N0"), DamageText::kRed);
}

void Squad::DieOps() {
    Agent::DieOps();
    EventManager::Fire_onSquadDie(this);
}

Projectile* Squad::takeProjectile() {
    engine::SceneObject* copy = projectilePrefab.GetObjFromPool();
    return copy ? copy->getComponent<Projectile>() : nullptr;
}

glm::vec3 Squad::muzzlePos() const { return projectilePos ? projectilePos->transform().position() : mT()->position(); }

void Squad::fireBullet(const AttackDef& attackDef, const glm::vec3& direction, float lifetime) {
    if (Projectile* bullet = takeProjectile())
        bullet->Release_Bullet(attackDef, muzzlePos(), direction, agentCard()->projectileSpeed, lifetime);
}

void Squad::playShot(float minVolume, float maxVolume) {
    if (!audioPool) return;
    engine::Random& random = engine::Engine::get().random();
    // Drawn in its own statement, so volume takes the first random value and pitch the second; two
    // draws as arguments of one call would have no fixed order.
    const float volume = random.range(minVolume, maxVolume);
    audioPool->PlaySound(shootSFX, volume, random.range(0.9f, 1.1f));
}
