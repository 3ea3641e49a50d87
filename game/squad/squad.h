#pragma once
// Squad: one member of the player's squad. Its template names the muzzle, the shot sound and
// the pool its projectiles come from; how it fires is the attack style its template carries.
//
// Each hit on it shows a red number, also one that finds it dead or the level over, so the
// player sees every blow land. At death it tells the hub after the common death work, so the
// squad drops a member whose body is already out of every fight.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/combat/agent.h"
#include "game/toolkit/audio_pool.h"
#include "game/toolkit/pool_prefab.h"

class Projectile;

class Squad : public Agent {
public:
    engine::Ref<engine::SceneObject> projectilePos;  // the muzzle: projectiles start here
    engine::AudioClipPtr shootSFX;
    PoolPrefab projectilePrefab;
    std::unique_ptr<AudioPool> audioPool;  // the member's own sound sources, made at activation

    // The member's own sound sources, heard from afar and fully positional.
    void Prepare_Attack();
    // One attack on `target` with the member's damage and accuracy, carried out by OnAttack.
    void CastAttack(IAttackable* target);
    // Carries out one attack; a member without an attack style does nothing.
    virtual void OnAttack(AttackDef attackDef);

    void GetDamage(AttackDef attackDef) override;
    void DieOps() override;

protected:
    // An idle projectile from the pool, or nullptr when the pool gives none.
    Projectile* takeProjectile();
    // A bullet from the muzzle along the unit `direction`, at the card's projectile speed.
    void fireBullet(const AttackDef& attackDef, const glm::vec3& direction, float lifetime);
    // The shot sound at a volume drawn from [minVolume, maxVolume] and a pitch around 1.
    void playShot(float minVolume, float maxVolume);
    glm::vec3 muzzlePos() const;
};
