#pragma once
// One member of the player's squad.
//
// Its template names the muzzle its projectiles start from, its shot sound and the pool its
// projectiles come from; how it fires is the attack style its template carries.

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
    engine::Ref<engine::SceneObject> projectilePos;
    engine::AudioClipPtr shootSFX;
    PoolPrefab projectilePrefab;
    std::unique_ptr<AudioPool> audioPool;

    // The member's own sound sources, heard from afar and fully positional.
    void Prepare_Attack();
    // One attack on `target` with the member's damage and accuracy, carried out by OnAttack.
    void CastAttack(IAttackable* target);
    // Carries out one attack; a member without an attack style does nothing.
    virtual void OnAttack(AttackDef attackDef);

protected:
    // An idle projectile from the pool, or nullptr when the pool gives none.
    Projectile* takeProjectile();
    // A bullet from the muzzle along the unit `direction`, at the card's projectile speed.
    void fireBullet(const AttackDef& attackDef, const glm::vec3& direction, float lifetime);
    // The shot sound at a volume drawn from [minVolume, maxVolume] and a pitch around 1.
    void playShot(float minVolume, float maxVolume);
    glm::vec3 muzzlePos() const;
};
