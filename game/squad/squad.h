#pragma once
// Squad: one member of the player's squad. Its template names the muzzle, the shot sound and
// the pool its projectiles come from; how it fires is the attack style its template carries.
//
// Each hit on it shows a red number, also one that finds it dead or the level over, so the
// player sees every blow land. At death it tells the hub after the common death work, so the
// squad drops a member whose body is already out of every fight.

#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/combat/agent.h"
#include "game/combat/attackable_ref.h"
#include "game/toolkit/audio_pool.h"
#include "game/toolkit/pool_prefab.h"

class Projectile;
class SquadCard;
class SquadContainer;

class Squad : public Agent {
public:
    engine::Ref<engine::SceneObject> projectilePos;  // the muzzle: projectiles start here
    engine::AudioClipPtr shootSFX;
    PoolPrefab projectilePrefab;
    std::unique_ptr<AudioPool> audioPool;  // the member's own sound sources, made at activation
    float remainingTime = 0.0f;            // until the next attack may be cast
    engine::Event<> onlevelUp;             // the member's own level-up notice
    SquadCard* test_card = nullptr;        // set on a member placed by hand: it activates itself with it
    engine::Ref<SquadContainer> playerContainer;
    AttackableRef target;                  // the current target, or none
    glm::vec3 deltaMoveVector{0.0f};       // the squad's offset of the last frame; zero while it stands
    glm::vec3 locoVector{0.0f};            // locomotion input: x "velHorizontal", z "velVertical"
    glm::quat aimRot{1.0f, 0.0f, 0.0f, 0.0f};  // the facing the member turns toward

    SquadCard* squadCard() const { return squadCard_; }
    void setSquadCard(SquadCard* card) { squadCard_ = card; }

    // Makes a freshly made member live in `container`'s squad: the stats its kind shares, the
    // squad's movement and the level-ups heard until its death, its sounds, its health bar.
    Squad& Activate(SquadCard* heroCard, SquadContainer* container);
    // The member's own sound sources, heard from afar and fully positional.
    void Prepare_Attack();
    // One attack on `target` with the member's damage and accuracy, carried out by OnAttack.
    void CastAttack(IAttackable* target);
    // Carries out one attack; a member without an attack style does nothing.
    virtual void OnAttack(AttackDef attackDef);

    // The container's movement: gather toward its centre at the squad's speed while it moves.
    void onMove(glm::vec3 deltaMove, float speed);
    void onStop();
    void onPlayerLevelUp(int level);

    void GetDamage(AttackDef attackDef) override;
    void DieOps() override;

protected:
    void onCreate() override;
    void onStart() override;
    void onFixedUpdate() override;

    // An idle projectile from the pool, or nullptr when the pool gives none.
    Projectile* takeProjectile();
    // A bullet from the muzzle along the unit `direction`, at the card's projectile speed.
    void fireBullet(const AttackDef& attackDef, const glm::vec3& direction, float lifetime);
    // The shot sound at a volume drawn from [minVolume, maxVolume] and a pitch around 1.
    void playShot(float minVolume, float maxVolume);
    glm::vec3 muzzlePos() const;

private:
    // Counts down to the next attack and casts it at the nearest enemy in reach.
    void attackCycle(float dt);
    void stopFollowing();

    SquadCard* squadCard_ = nullptr;
};
