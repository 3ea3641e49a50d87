#pragma once
// Agent: the base of every fighter (squad members, enemies, the boss) and how attacks see it.
// It holds the fighter's card and working stats, its side, its hit points; it takes damage,
// runs the death sequence once, freezes its animation while the game is paused and blends an
// upper-body animation layer.
//
// Its template puts on the root a navigation agent, a physics body and a capsule collider (the
// hit volume, tagged and layered "Attackable"), an animation controller on the root or a child
// (with a "Die" state and a layer 1 for the upper body), and names an aim point.

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/combat/attack_def.h"
#include "game/combat/i_attackable.h"
#include "game/combat/team.h"

namespace engine {
class Animator;
class Collider;
class NavAgent;
class Transform;
}  // namespace engine
class AgentCard;
class AgentStats;
class Radar;

class Agent : public engine::Component, public IAttackable {
public:
    float aimLayerWeight = 0.0f;
    bool isLayerWeightLerping = false;
    engine::Event<float> onHpRatioChanged;  // the new hit-point ratio, after every accepted hit
    engine::Event<> onDie;
    // Where shots aim (the chest), authored on the template; none: the fighter's own place.
    engine::Ref<engine::SceneObject> aimPos;

    // The fighter's radar, if it has one (squad members do, enemies do not).
    Radar* radar() const { return radar_; }
    const AgentCard* agentCard() const { return agentCard_; }
    // The record given to Prepare, shared with whoever gave it (a squad kind's stats).
    AgentStats* agentStats() const { return agentStats_; }
    int team() const { return team_; }
    engine::Transform* mT() const { return mT_; }
    engine::NavAgent* mAgent() const { return mAgent_; }
    engine::Animator* mAnimator() const { return mAnimator_; }
    engine::Collider* triggerCol() const { return triggerCol_; }
    float CurrentHP() const { return currentHP_; }
    float HPRatio() const;

    // Ready to fight: the card, the stats record (kept, not copied), the side; full hit points,
    // hit volume and navigation on, the object active.
    Agent& Prepare(const AgentCard* agentCard, AgentStats* stats, Team team);
    // A radar of `radarRadius` on a child, on the side the fighter holds now, its notices
    // handed to this fighter's hooks.
    Radar* Prepare_Radar(float radarRadius);

    // What attacks see of the fighter whose collider `hit` is: the fighter its hit volume
    // stands for, or else any attackable component on the collider's object; nullptr for none.
    static IAttackable* attackableOf(const engine::Collider& hit);

    void GetDamage(AttackDef attackDef) override;
    int GetTeam() override { return team_; }
    glm::vec3 GetPos() override;
    glm::vec3 GetAimPos() override;
    bool IsDeath() override { return currentHP_ <= 0.0f; }

    // The death sequence: the "Die" animation, navigation, radar and hit volume off, onDie; the body
    // disappears a second later and is destroyed after ten.
    virtual void DieOps();
    // Hooks for kinds that want to hear their radar.
    virtual void onRadarEnter(IAttackable* agent);
    virtual void onRadarEmpty();

    // Blends animation layer 1 toward `aim` at 8 per second.
    void SetUpperLayerWeight(float aim);
    void onPause(bool isPaused);

protected:
    void onCreate() override;

private:
    engine::Routine LerpLayerWeight();
    void stopListeningToPause();

    Radar* radar_ = nullptr;  // a child: gone with the fighter
    const AgentCard* agentCard_ = nullptr;
    AgentStats* agentStats_ = nullptr;
    int team_ = static_cast<int>(Team::Player);
    engine::Transform* mT_ = nullptr;
    engine::NavAgent* mAgent_ = nullptr;
    engine::Animator* mAnimator_ = nullptr;
    engine::Collider* triggerCol_ = nullptr;
    float currentHP_ = 0.0f;  // dead until prepared
};
