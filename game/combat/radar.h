#pragma once
// Radar: how a fighter finds its opponents. It lives on a child object "Radar" of the fighter
// and sees in two ways: a trigger sphere of fixed radius that keeps the opponents inside it
// (announcing each arrival, and the moment it empties), and an on-demand query for the nearest
// living opponent within a radius the caller chooses.
//
// Opponents are hit colliders tagged "Attackable" whose object carries an IAttackable of
// another team than the owner's current one.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "game/combat/attackable_ref.h"

namespace engine {
class Collider;
class SceneObject;
class SphereCollider;
class Transform;
}  // namespace engine

class Radar : public engine::Component {
public:
    engine::Event<IAttackable*> onRadarEnter;  // also for one already inside
    engine::Event<> onRadarEmpty;              // on every exit that leaves no one inside

    // A radar on a new child "Radar" of `parent`, at its origin, prepared.
    static Radar* Spawn(engine::SceneObject& parent, IAttackable* attachedAgent, int team, float radius);
    // Keeps the owner and the side, and adds the trigger sphere of `radius`.
    void Prepare(IAttackable* attachedAgent, int team, float radius);

    // true: back at the fighter's origin; false: 20 units lower, away from the fight (the
    // sphere itself stays on).
    void SetEnable(bool state);
    // The living opponent within `radius` of the radar nearest to its fighter; of two as near,
    // the one the query lists first. nullptr when there is none.
    IAttackable* GetNearest(float radius);
    // One of those inside the sphere, each as likely; nullptr when it is empty.
    IAttackable* GetRandom() const;

    int TriggerCount() const { return static_cast<int>(triggerList.size()); }
    float radius() const { return radius_; }
    int team() const { return team_; }

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

protected:
    void onDisable() override;

private:
    // The opponent `other` is the hit collider of, or nullptr.
    IAttackable* opponentOf(engine::Collider& other) const;

    engine::SphereCollider* sphereCollider = nullptr;
    // In order of arrival, no duplicates; one destroyed since reads as absent until its exit.
    std::vector<AttackableRef> triggerList;
    IAttackable* attachedAgent = nullptr;
    int team_ = 0;  // as given; every filter asks the owner for its current team
    float radius_ = 0.0f;
    engine::Transform* mT = nullptr;
    std::uint32_t layerMask = 0;
    std::vector<engine::Collider*> found_;  // the query's colliders, kept between calls
};
