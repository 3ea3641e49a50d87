/*
 * Throws one pooled bomb from the muzzle at a point scattered around where the target stands at
 * that moment.
 */
#include "game/squad/squad_bomber.h"

#include "engine/core/engine.h"
#include "game/combat/agent_card.h"
#include "game/combat/projectile.h"

namespace {
constexpr float kBlastRadius = 1.5f;  // whatever the stats say: every bomber's bomb is the same
}

void Squad_Bomber::OnAttack(AttackDef attackDef) {
    IAttackable* target = attackDef.target.get();
    if (!target) return;
    const glm::vec3 at = target->GetPos();
    const glm::vec2 c = engine::Engine::get().random().insideUnitCircle();
    attackDef.radius = kBlastRadius;
    // Accuracy 0.8 gives s = 0.2, so the bomb lands at most 0.2 from the target; accuracy 1 puts
    // it exactly there.
    const float s = 1.0f - attackDef.accuracy;
    const glm::vec3 landing = at + glm::vec3(c.x * s, 0.0f, c.y * s);
    if (Projectile* bomb = takeProjectile())
        bomb->Release_Bomb(attackDef, muzzlePos(), landing, agentCard()->projectileSpeed, agentCard()->projectileArcYMag);
    playShot(0.6f, 0.8f);
}
