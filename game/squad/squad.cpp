#include "game/squad/squad.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "game/combat/agent_card.h"
#include "game/combat/agent_stats.h"
#include "game/combat/projectile.h"
#include "game/core/event_manager.h"
#include "game/ui/damage_text.h"

namespace {
constexpr float kSoundMinDistance = 5.0f;
constexpr float kSoundMaxDistance = 100.0f;
}  // namespace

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
    const float volume = random.range(minVolume, maxVolume);
    audioPool->PlaySound(shootSFX, volume, random.range(0.9f, 1.1f));
}
