#pragma once
// Projectile: a bullet or a bomb, pooled and reused. A bullet flies straight on its body's
// velocity and hands its attack to the first opponent whose hit collider it touches; a bomb is
// carried along an arc to a point and hands its attack to every living opponent within the
// attack's radius of where it lands. Either shows its impact effect for a second and goes back
// to its pool (inactive) ready for the next release.
//
// Its template gives the root a physics body and a trigger collider (bullets use them), a
// trail, the visible body `mainMesh`, the impact effect `hit` and optionally a muzzle flash
// and an impact sound.

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/combat/attack_def.h"
#include "game/toolkit/audio_pool.h"
#include "game/toolkit/nimbo_engine.h"

namespace engine {
class Body;
class Collider;
class SceneObject;
class TrailRenderer;
class Transform;
}  // namespace engine

class Projectile : public engine::Component {
public:
    glm::vec3 forward{0.0f, 0.0f, 1.0f};  // of the last bullet release
    AttackDef attackDef;                  // of the current bullet flight
    // Authored on the template.
    engine::TrailRenderer* trail = nullptr;
    engine::Ref<engine::SceneObject> muzzle;  // optional; a child while idle
    engine::Ref<engine::SceneObject> mainMesh;
    engine::Ref<engine::SceneObject> hit;
    engine::AudioClipPtr hitSFX;  // optional; bombs play it on landing

    // Off from `pos` along the unit `forward` at `speed`, gone after `deactivate` seconds if it
    // touches no one.
    Projectile& Release_Bullet(const AttackDef& attack, const glm::vec3& pos, const glm::vec3& forward, float speed,
                               float deactivate);
    // Off from `start` on an arc of height factor `yMag` to land exactly on `aimPos`, in the
    // time the straight line takes at `speed`; `onReach` runs after the landing.
    Projectile& Release_Bomb(const AttackDef& attack, const glm::vec3& start, const glm::vec3& aimPos, float speed,
                             float yMag, NimboEngine::Action onReach = {});

    void Fire_Muzzle();
    // A bullet's stop at its victim: the impact shows, and a second later it is free again.
    void Stop();
    // A bomb's landing: the impact and its sound, the area damage, free again a second later.
    void OnReach(const AttackDef& attack);
    // Every living opponent of the attacker within the attack's radius takes the attack (one
    // with two hit colliders in reach takes it twice).
    void CheckDamage(const AttackDef& attack);
    // Idle again: back in the pool, ready for the next release.
    void Deactivate();

    void onTriggerEnter(engine::Collider& other) override;

protected:
    void onCreate() override;

private:
    engine::Routine DeactivateCR(float wait);
    void stopLifeTime();
    void deactivateAfterImpact();
    // The attacker's side; once the attacker is gone, the side it had when the shot left, so
    // a dead rifleman's last bullet still spares his squadmates.
    int sideOf(const AttackDef& attack) const;

    engine::Transform* mT = nullptr;
    engine::Body* mRB = nullptr;
    engine::Collider* triggerCol = nullptr;
    std::unique_ptr<AudioPool> audioPool;
    engine::RoutineHandle deactivateCR;
    // The bomb in flight (a projectile is busy, out of its pool, for the whole flight).
    AttackDef bombAttack_;
    NimboEngine::Action bombOnReach_;
    int releasedBy_ = -1;  // the side of the last release's attacker
    std::vector<engine::Collider*> found_;  // the area query's colliders, kept between landings
};
