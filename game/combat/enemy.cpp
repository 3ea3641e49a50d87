#include "game/combat/enemy.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/enemy_card.h"
#include "game/core/event_manager.h"
#include "game/ui/damage_text.h"

namespace {
constexpr float kScalePerLevel = 0.2f;
}  // namespace

void Enemy::Activate(const EnemyCard* enemyCard, int powerIndex, engine::Material*) {
    stats_ = enemyCard->stats.Copy();
    mesh = object().getComponentInChildren<engine::MeshRenderer>();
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
}

void Enemy::GetDamage(AttackDef attackDef) {
    Agent::GetDamage(attackDef);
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
