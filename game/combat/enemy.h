#pragma once
// Enemy: a fighter of the enemy team. Every enemy of a kind comes from one card; a stronger one
// is the same kind drawn at a higher power level: larger, tinted by the card, with more hit
// points and damage. It works on its own copy of the card's stats, so no enemy changes its
// card or another enemy.
//
// Each hit on it shows a yellow number, also one that finds it dead or the level over, so
// the player sees every shot land; a hit that hurts also flashes it white for a moment. At
// death it greys its own body (not the tint its kind shares) and tells the hub.

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "game/combat/agent.h"
#include "engine/core/routine.h"
#include "game/combat/agent_stats.h"

namespace engine {
class Body;
class Material;
class MeshRenderer;
}  // namespace engine
class EnemyCard;
class Squad;

class Enemy : public Agent {
public:
    const EnemyCard* test_enemyCard = nullptr;  // set on a hand-placed enemy: it activates itself with it
    int test_power = 1;                   // the power level of that self-activation
    engine::MeshRenderer* mesh = nullptr;  // the body, found at activation; part of the enemy's own tree
    float attackDistanceSqr = 0.0f;
    glm::vec4 dieColor{110.0f / 255.0f, 110.0f / 255.0f, 110.0f / 255.0f, 1.0f};
    glm::vec3 forward{0.0f};  // walking direction (unit length), or zero to stand
    glm::vec3 look{0.0f};     // direction to face, or zero to keep facing

private:
    // What every fixed step reads besides `forward` and `look`, right behind them, so that a
    // crowd of thousands reads a line or two of each enemy per step, not three or four.
    engine::Body* body_ = nullptr;  // its own, found at creation
    int waiting_ = 0;               // steps it still stands behind the bodies that stopped it
    glm::vec3 facedLook_{0.0f};     // the `look` that facing_ was worked out for
    glm::quat facing_{1.0f, 0.0f, 0.0f, 0.0f};
    AgentStats stats_;  // the working copy of the card's stats that Prepare is given

public:
    // Ready to fight as `enemyCard` at a level drawn uniformly below `powerIndex` (at least 1),
    // and no higher than the card's last tint: scale, hit points and damage grow with the level.
    // `material` is not used: the tint comes from the card.
    virtual void Activate(const EnemyCard* enemyCard, int powerIndex, engine::Material* material);
    // One attack on the squad's leading member; called by the enemy's decision routine.
    virtual void Attack();
    // Once per attack interval: strike the leading member when it is in reach, or else walk at
    // where it is now.
    engine::Routine CheckAttack();

    void GetDamage(AttackDef attackDef) override;
    void DieOps() override;

protected:
    void onCreate() override;
    void onStart() override;
    void onFixedUpdate() override;
    // The leading squad member, or nullptr when there is no squad or nobody left in it.
    static Squad* leader();
    // An attack by this enemy on `target` with its damage.
    AttackDef attackOn(Squad* target);

private:
    // Every renderer of the enemy's own tree, found at activation, so a hit flashes them all
    // without a search.
    std::vector<engine::MeshRenderer*> parts_;
};
