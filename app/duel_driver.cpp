#include "app/duel_driver.h"

#include <array>
#include <limits>

#include <glm/geometric.hpp>

#include "app/projectile_templates.h"
#include "engine/anim/animator.h"
#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/label.h"
#include "game/combat/agent_stats.h"
#include "game/combat/anim_parameters.h"
#include "game/combat/boss.h"
#include "game/combat/projectile.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_card.h"
#include "game/combat/radar.h"
#include "game/combat/team.h"
#include "game/core/event_manager.h"
#include "game/squad/squad.h"
#include "game/squad/squad_card.h"
#include "game/toolkit/nimbo_engine.h"

namespace {
constexpr float kSquadLine = -6.0f;       // z of the squad's line
constexpr float kMemberSpacing = 2.2f;    // x between members
constexpr float kRadarRadius = 2.0f;
constexpr float kStrikeWindUp = 0.3f;     // seconds from an enemy's swing to its blow
constexpr float kTurnRate = 10.0f;        // share of the turn made per second
constexpr float kBombBehind = 2.0f;       // a boss's bomb lands this far behind its target
constexpr float kBombAhead = 2.0f;        // and leaves this far in front of its aim point

struct Placed {
    const char* card;
    glm::vec3 at;
};
constexpr std::array kPack{Placed{"Grunt", {-4.0f, 0.0f, 10.0f}},  Placed{"Grunt", {0.0f, 0.0f, 11.0f}},
                           Placed{"Grunt", {4.0f, 0.0f, 10.0f}},   Placed{"Runner", {-7.0f, 0.0f, 13.0f}},
                           Placed{"Runner", {7.0f, 0.0f, 13.0f}},  Placed{"Brute", {0.0f, 0.0f, 15.0f}},
                           Placed{"Spiker", {-3.0f, 0.0f, 14.0f}}, Placed{"Spiker", {3.0f, 0.0f, 14.0f}}};
constexpr Placed kBoss{"BossMortar", {0.0f, 0.0f, 19.0f}};

void face(engine::Transform& t, glm::vec3 direction, float share) {
    direction.y = 0.0f;
    if (glm::dot(direction, direction) < 1e-6f) return;
    t.setRotation(glm::slerp(t.rotation(), engine::lookRotation(direction), std::min(1.0f, share)));
}

}  // namespace

void DuelDriver::onStart() {
    fieldSquad();
    fieldEnemies();
}

void DuelDriver::fieldSquad() {
    const std::vector<SquadCard*>& cards = SquadCard::GetAll();
    const int count = static_cast<int>(cards.size()) * 2;
    for (int i = 0; i < count; ++i) {
        SquadCard* card = cards[static_cast<std::size_t>(i) % cards.size()];
        const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * kMemberSpacing;
        Squad* member = card->Instantiate<Squad>({x, 0.0f, kSquadLine});
        if (!member) continue;
        stats_.push_back(std::make_unique<AgentStats>(card->stats.Copy()));
        member->Prepare(card, stats_.back().get(), Team::Player);
        member->Prepare_Radar(kRadarRadius);
        member->Prepare_Attack();
        squad_.push_back({engine::Ref<Agent>(*member), 0.0f});
        EventManager::Fire_onHeroSpawned(member);
    }
}

void DuelDriver::fieldEnemies() {
    auto field = [this](const Placed& p) -> Enemy* {
        const EnemyCard& card = EnemyCard::Named(p.card);
        Enemy* enemy = card.Instantiate<Enemy>(p.at);
        if (!enemy) return nullptr;
        enemy->transform().setRotation(engine::lookRotation({0.0f, 0.0f, -1.0f}));
        enemy->Activate(&card, 1, nullptr);
        enemies_.push_back({engine::Ref<Agent>(*enemy), 0.0f});
        return enemy;
    };
    for (const Placed& p : kPack) field(p);
    if (Enemy* boss = field(kBoss)) EventManager::Fire_onBossSpawned(static_cast<Boss*>(boss));
}

void DuelDriver::onFixedUpdate() {
    const float dt = engine::Time::kFixedStep;
    for (Fighter& f : squad_)
        if (auto* member = static_cast<Squad*>(f.agent.get()); member && !member->IsDeath()) memberStep(*member, f, dt);
    for (Fighter& f : enemies_)
        if (auto* enemy = static_cast<Enemy*>(f.agent.get()); enemy && !enemy->IsDeath()) enemyStep(*enemy, f, dt);
    if (decided_ || !result) return;
    const bool squadStands = anyAlive(squad_);
    const bool enemiesStand = anyAlive(enemies_);
    if (squadStands && enemiesStand) return;
    decided_ = true;
    result->setText(squadStands ? "SQUAD WINS" : "ENEMIES WIN");
}

void DuelDriver::memberStep(Squad& member, Fighter& f, float dt) {
    f.remainingTime -= dt;
    const AgentStats& stats = *member.agentStats();
    IAttackable* target = member.radar() ? member.radar()->GetNearest(stats.AttackDistance) : nullptr;
    if (!target) {
        // Nobody in reach: close in on the nearest enemy, as the player would steer.
        if (Agent* nearestEnemy = nearest(enemies_, member.GetPos())) walk(member, nearestEnemy->GetPos(), stats.MovementSpeed * dt);
        else if (member.mAnimator()) member.mAnimator()->setFloat(AnimParameters::velVertical, 0.0f, 0.1f, dt);
        return;
    }
    face(member.transform(), target->GetPos() - member.GetPos(), kTurnRate * dt);
    if (member.mAnimator()) member.mAnimator()->setFloat(AnimParameters::velVertical, 0.0f, 0.1f, dt);
    if (f.remainingTime > 0.0f) return;
    member.CastAttack(target);
    f.remainingTime = stats.AttackInterval;
}

void DuelDriver::walk(Agent& fighter, const glm::vec3& towards, float distance) {
    glm::vec3 v = towards - fighter.GetPos();
    v.y = 0.0f;
    if (glm::dot(v, v) < 1e-6f) return;
    face(fighter.transform(), v, 1.0f);
    fighter.transform().setPosition(fighter.GetPos() + glm::normalize(v) * distance);
    if (fighter.mAnimator()) fighter.mAnimator()->setFloat(AnimParameters::velVertical, 1.0f, 0.1f, engine::Time::kFixedStep);
}

void DuelDriver::enemyStep(Enemy& enemy, Fighter& f, float dt) {
    Agent* target = nearest(squad_, enemy.GetPos());
    engine::Animator* animator = enemy.mAnimator();
    if (!target) {
        if (animator) animator->setFloat(AnimParameters::velVertical, 0.0f, 0.1f, dt);
        return;
    }
    const AgentStats& stats = *enemy.agentStats();
    const glm::vec3 v = target->GetPos() - enemy.GetPos();
    f.remainingTime -= dt;
    if (glm::dot(v, v) > stats.AttackDistance * stats.AttackDistance) {
        walk(enemy, target->GetPos(), stats.MovementSpeed * dt);
        return;
    }
    face(enemy.transform(), v, kTurnRate * dt);
    if (animator) animator->setFloat(AnimParameters::velVertical, 0.0f, 0.1f, dt);
    if (f.remainingTime > 0.0f) return;
    f.remainingTime = stats.AttackInterval;
    if (animator) animator->setTrigger(AnimParameters::attack);
    if (enemy.agentCard()->isRanged) {
        bossLob(enemy, *target);
        return;
    }
    AttackDef strike;
    strike.attacker = AttackableRef::of(&enemy);
    strike.target = AttackableRef::of(target);
    strike.damage = stats.Damage;
    startRoutine(landStrike(strike));
}

// The blow lands whatever happens to the striker meanwhile; a target gone takes nothing.
engine::Routine DuelDriver::landStrike(AttackDef strike) {
    co_await engine::Wait::seconds(kStrikeWindUp);
    strike.DoAttack();
}

void DuelDriver::bossLob(Enemy& boss, Agent& target) {
    AttackDef lob;
    lob.attacker = AttackableRef::of(&boss);
    lob.target = AttackableRef::of(&target);
    lob.damage = boss.agentStats()->Damage;
    lob.radius = boss.agentStats()->DamageRadius;
    const glm::vec3 landing = target.GetPos() - kBombBehind * target.transform().forward();
    const engine::Transform& aim = boss.aimPos ? boss.aimPos->transform() : boss.transform();
    const glm::vec3 start = aim.position() + kBombAhead * aim.forward();
    const engine::Template* circleTemplate = engine::Templates::find(ProjectileTemplates::CircleIndicator);
    const engine::Template* bombTemplate = boss.agentCard()->projectilePrefab;
    if (!circleTemplate || !bombTemplate) return;
    engine::SceneObject& circle = circleTemplate->instantiate(landing, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    circle.transform().setLocalScale(glm::vec3(2.0f * lob.radius));
    auto* bomb = bombTemplate->instantiate(start, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)).getComponent<Projectile>();
    if (!bomb) return;
    engine::Ref<engine::SceneObject> marker(circle);
    bomb->Release_Bomb(lob, start, landing, boss.agentCard()->projectileSpeed, boss.agentCard()->projectileArcYMag,
                       NimboEngine::Action(*this, [marker] {
                           if (marker) marker->destroy();
                       }));
}

Agent* DuelDriver::nearest(const std::vector<Fighter>& fighters, const glm::vec3& from) {
    Agent* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Fighter& f : fighters) {
        Agent* a = f.agent.get();
        if (!a || a->IsDeath()) continue;
        const glm::vec3 d = a->GetPos() - from;
        if (const float dd = glm::dot(d, d); dd < bestDistance) {
            bestDistance = dd;
            best = a;
        }
    }
    return best;
}

bool DuelDriver::anyAlive(const std::vector<Fighter>& fighters) { return nearest(fighters, glm::vec3(0.0f)) != nullptr; }
