/*
 * Runs a boss's attack and ties its arrival and death to level events. Attack fills one AttackDef
 * when the blow is decided and passes copies on, so a strike or bomb that lands later carries the
 * damage and target chosen then. A direct strike waits in a delayed action, while a bomb reports
 * its landing through the callback given to Release_Bomb.
 */
#include "game/combat/boss.h"

#include "engine/anim/animator.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/combat/agent_card.h"
#include "game/combat/anim_parameters.h"
#include "game/combat/projectile.h"
#include "game/core/event_manager.h"
#include "game/squad/squad.h"
#include "game/toolkit/nimbo_engine.h"

namespace {
constexpr float kStrikeWindUp = 1.0f;  // seconds: a boss's blow is slower than a grunt's
constexpr float kBehindTarget = 2.0f;  // where the bomb lands, behind the member's back
constexpr float kAheadOfAim = 2.0f;    // where it leaves, in front of the boss's chest
constexpr float kPauseAfterDeath = 1.0f;
constexpr float kBombGoneAfter = 1.1f;  // past the second its blast shows
constexpr const char* kIndicator = "CircleIndicator";
const glm::quat kUnturned{1.0f, 0.0f, 0.0f, 0.0f};
}  // namespace

void Boss::onStart() {
    // Runs first because a boss with its own test card activates itself here, so listeners of the
    // spawn event find it ready to fight.
    Enemy::onStart();
    EventManager::Fire_onBossSpawned(this);
}

void Boss::Attack() {
    if (engine::Animator* animator = mAnimator()) animator->setTrigger(AnimParameters::attack);
    Squad* target = leader();
    // With no leader the attack has an absent target, and a direct strike then does nothing.
    AttackDef attack = attackOn(target);
    const AgentCard* card = agentCard();
    if (!card->isRanged) {
        NimboEngine::Delay(kStrikeWindUp, NimboEngine::Action(object(), [attack] { attack.DoAttack(); }));
        return;
    }
    if (!target || !card->projectilePrefab) return;
    // Only the bomb needs a radius, which Projectile::CheckDamage uses on landing.
    attack.radius = agentStats()->DamageRadius;
    // The landing point is fixed now and does not follow the member: one at z = 10 facing +z is
    // bombed at z = 8.
    const glm::vec3 targetPos = target->GetPos() - kBehindTarget * target->transform().forward();
    const engine::Transform& aim = aimPos ? aimPos->transform() : transform();
    const glm::vec3 startPos = aim.position() + kAheadOfAim * aim.forward();
    // A failed lookup leaves the pointer null, so the next ranged attack searches again.
    if (!redDamageAreaIndicator) redDamageAreaIndicator = engine::Templates::find(kIndicator);
    if (!redDamageAreaIndicator) {
        engine::log::error("no template called \"{}\"", kIndicator);
        return;
    }
    engine::SceneObject& circle = redDamageAreaIndicator->instantiate(targetPos, kUnturned);
    // The scale is a diameter: a radius of 3 gives a scale of 6.
    circle.transform().setLocalScale(glm::vec3(2.0f * attack.radius));
    engine::SceneObject& bomb = card->projectilePrefab->instantiate(startPos, kUnturned);
    Projectile* projectile = bomb.getComponent<Projectile>();
    if (!projectile) return;
    // The circle goes as the bomb lands; the bomb itself once its blast has shown and it is idle.
    projectile->Release_Bomb(attack, startPos, targetPos, card->projectileSpeed, card->projectileArcYMag,
                             NimboEngine::Action(circle, [&circle, landed = engine::Ref<engine::SceneObject>(bomb)] {
                                 // The circle is captured by plain reference, so the action is
                                 // bound to that same circle. The bomb is held by a Ref and
                                 // checked before use.
                                 circle.destroy();
                                 if (landed) landed->destroy(kBombGoneAfter);
                             }));
}

void Boss::DieOps() {
    Enemy::DieOps();
    EventManager::Fire_onLevelCompleted(true);
    // Enemy::DieOps has stopped this boss's own routines, so the pause is left to a delayed action
    // instead.
    NimboEngine::Delay(kPauseAfterDeath, NimboEngine::Action(object(), [] { EventManager::Fire_onPause(true); }));
}
