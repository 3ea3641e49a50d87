/*
 * Flies bullets and bombs with one reusable object. A bullet ends in onTriggerEnter and Stop, or
 * in DeactivateCR when its time runs out; a bomb is carried by Move_ByArc and ends in OnReach,
 * which deals the area damage. Both impacts schedule Deactivate, which restores the idle state
 * that the next release starts from. Each release notes the attacker's side, so sideOf can still
 * tell friend from opponent once the attacker is gone.
 */
#include "game/combat/projectile.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/render/trail_renderer.h"
#include "game/combat/agent.h"
#include "game/combat/i_attackable.h"
#include "game/combat/tags.h"

namespace {
// Boss destroys its bomb 1.1 seconds after landing, so a longer time here would be cut short
// there.
constexpr float kImpactShownFor = 1.0f;  // seconds
constexpr std::size_t kFirstQuerySize = 32;

void setActive(const engine::Ref<engine::SceneObject>& o, bool active) {
    if (o) o->setActive(active);
}
}  // namespace

void Projectile::onCreate() {
    mT = &transform();
    mRB = object().getComponent<engine::Body>();
    triggerCol = object().getComponent<engine::Collider>();
    audioPool = std::make_unique<AudioPool>(*this, 5.0f, 10.0f, 1.0f);
    setActive(muzzle, false);
    setActive(mainMesh, false);
    setActive(hit, false);
    // The query writes into existing elements, so the buffer needs a real size, not just reserved
    // capacity.
    found_.resize(kFirstQuerySize);
}

int Projectile::sideOf(const AttackDef& attack) const {
    if (IAttackable* attacker = attack.attacker.get()) return attacker->GetTeam();
    return releasedBy_;
}

Projectile& Projectile::Release_Bullet(const AttackDef& attack, const glm::vec3& pos, const glm::vec3& direction,
                                       float speed, float deactivate) {
    attackDef = attack;
    releasedBy_ = sideOf(attack);
    forward = direction;
    mT->setPosition(pos);
    mT->setRotation(engine::lookRotation(direction));
    if (mRB) mRB->setVelocity(direction * speed);
    // Cleared after the move, or the trail would streak from the last resting place to the new
    // start.
    if (trail) trail->clear();
    if (triggerCol) triggerCol->setEnabled(true);
    object().setActive(true);
    Fire_Muzzle();
    // A limit left from an earlier flight would otherwise end this one early.
    stopLifeTime();
    deactivateCR = startRoutine(DeactivateCR(deactivate));
    return *this;
}

Projectile& Projectile::Release_Bomb(const AttackDef& attack, const glm::vec3& start, const glm::vec3& aimPos, float speed,
                                     float yMag, NimboEngine::Action onReach) {
    // Kept in members because the landing comes long after this call and its reference parameters
    // have ended.
    bombAttack_ = attack;
    bombOnReach_ = std::move(onReach);
    releasedBy_ = sideOf(attack);
    mT->setPosition(start);
    if (trail) trail->clear();
    object().setActive(true);
    Fire_Muzzle();
    NimboEngine::Move_ByArc(object(), aimPos, speed, yMag, true, NimboEngine::Action(*this, [this] {
                                // The damage is dealt before the caller's callback runs, so the
                                // callback sees the state after the blast.
                                OnReach(bombAttack_);
                                bombOnReach_();
                            }));
    return *this;
}

void Projectile::Fire_Muzzle() {
    if (muzzle) {
        muzzle->setActive(true);
        // Left where it flashed while the projectile flies on.
        muzzle->setParent(nullptr, true);
    }
    setActive(mainMesh, true);
}

void Projectile::onTriggerEnter(engine::Collider& other) {
    const engine::SceneObject& o = other.object();
    if (o.tag() != Tags::Attackable) return;
    IAttackable* victim = Agent::attackableOf(other);
    if (!victim) return;
    // Squadmates do not stop a bullet: it flies on through them.
    if (victim->GetTeam() == sideOf(attackDef)) return;
    // Unlike CheckDamage, this does not ask IsDeath, so a dead opponent whose collider is still
    // there also stops the bullet.
    victim->GetDamage(attackDef);
    Stop();
}

void Projectile::Stop() {
    setActive(muzzle, false);
    setActive(mainMesh, false);
    setActive(hit, true);
    // Off while the impact shows, so the spent bullet strikes nobody else; Release_Bullet turns it
    // on again.
    if (triggerCol) triggerCol->setEnabled(false);
    if (mRB) mRB->setVelocity(glm::vec3(0.0f));
    // Without this the flight limit would cut the impact short: a bullet limited to 2 seconds that
    // hits at 1.5 would vanish at 2 instead of 2.5.
    stopLifeTime();
    deactivateAfterImpact();
}

void Projectile::OnReach(const AttackDef& attack) {
    setActive(muzzle, false);
    setActive(mainMesh, false);
    setActive(hit, true);
    if (hitSFX) audioPool->PlaySound(hitSFX, 1.0f, 1.0f);
    CheckDamage(attack);
    deactivateAfterImpact();
}

void Projectile::CheckDamage(const AttackDef& attack) {
    const glm::vec3 centre = mT->position();
    const std::uint32_t mask = engine::Layers::mask(Tags::Attackable);
    std::size_t count = engine::Physics::overlapSphere(centre, attack.radius, mask, true, found_);
    // The count may exceed the buffer: 50 colliders against 32 slots grow it to 50, and the second
    // query fills them all.
    if (count > found_.size()) {  // a crowd larger than any before: grown once, asked again
        found_.resize(count);
        count = engine::Physics::overlapSphere(centre, attack.radius, mask, true, found_);
    }
    const int side = sideOf(attack);
    for (std::size_t i = 0; i < std::min(count, found_.size()); ++i) {
        IAttackable* victim = Agent::attackableOf(*found_[i]);
        if (!victim || victim->GetTeam() == side || victim->IsDeath()) continue;
        victim->GetDamage(attack);
    }
}

void Projectile::deactivateAfterImpact() {
    NimboEngine::Delay(kImpactShownFor, NimboEngine::Action(*this, [this] { Deactivate(); }));
}

void Projectile::Deactivate() {
    if (trail) trail->clear();
    if (muzzle) {
        muzzle->setActive(false);
        // Undoes the detachment in Fire_Muzzle, so the next flash starts at the projectile again.
        muzzle->setParent(&object(), false);
        muzzle->transform().setLocalPosition(glm::vec3(0.0f));
    }
    setActive(hit, false);
    // Shown again just before the whole object is hidden, so it is ready when the object is next
    // activated.
    setActive(mainMesh, true);
    stopLifeTime();
    object().setActive(false);
}

// Releases, impacts and Deactivate all call this, so an empty or finished handle must be accepted.
void Projectile::stopLifeTime() {
    if (deactivateCR.running()) deactivateCR.stop();
    deactivateCR = {};
}

// Only bullets have this limit; a bomb ends by landing.
engine::Routine Projectile::DeactivateCR(float wait) {
    co_await engine::Wait::seconds(wait);
    Deactivate();
}
