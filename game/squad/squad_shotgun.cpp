#include "game/squad/squad_shotgun.h"

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace {
constexpr float kPelletLife = 1.0f;  // seconds
constexpr float kSideStep = 0.2f;    // of the muzzle's right axis, for the second and third pellets
}  // namespace

void Squad_Shotgun::OnAttack(AttackDef attackDef) {
    IAttackable* target = attackDef.target.get();
    if (!target) return;
    engine::Random& random = engine::Engine::get().random();
    const float a = attackDef.accuracy;
    auto jitter = [&](glm::vec3& d) {
        for (int i = 0; i < 3; ++i) d[i] *= 1.0f + random.range(-a, a);
    };
    auto right = [this] { return projectilePos ? projectilePos->transform().right() : mT()->right(); };
    // One direction carried from pellet to pellet, each step changing it a little more.
    glm::vec3 d = glm::normalize(target->GetAimPos() - muzzlePos());
    jitter(d);
    d = glm::normalize(d);
    fireBullet(attackDef, d, kPelletLife);
    d -= kSideStep * right();
    jitter(d);
    fireBullet(attackDef, glm::normalize(d), kPelletLife);
    d += kSideStep * right();
    jitter(d);
    fireBullet(attackDef, glm::normalize(d), kPelletLife);
    auto wander = [&] {
        d += random.range(-1.0f, 1.0f) * right();
        fireBullet(attackDef, glm::normalize(d), kPelletLife);
    };
    wander();
    wander();
    if (random.range(0, 3) == 0) wander();
    playShot(0.4f, 0.5f);
}
