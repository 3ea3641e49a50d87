/*
 * Scatters the aim once per shot and fires a single bullet along it.
 */
#include "game/squad/squad_rifleman.h"

#include <glm/geometric.hpp>

#include "engine/core/engine.h"

namespace {
constexpr float kBulletLife = 2.0f;  // seconds
}

void Squad_Rifleman::OnAttack(AttackDef attackDef) {
    IAttackable* target = attackDef.target.get();
    if (!target) return;
    engine::Random& random = engine::Engine::get().random();
    glm::vec3 d = glm::normalize(target->GetAimPos() - muzzlePos());
    const float s = 1.0f - attackDef.accuracy;
    // At accuracy 0.9 each component is scaled by 0.9 to 1.1, which changes the length, hence the
    // second normalize.
    for (int i = 0; i < 3; ++i) d[i] *= 1.0f + random.range(-s, s);
    fireBullet(attackDef, glm::normalize(d), kBulletLife);
    playShot(0.6f, 0.8f);
}
