#pragma once
// DuelDriver: the duel debug scene's referee. It fields a squad (two members of each card) and
// a pack of enemies with their boss, all built from the cards, and makes them fight: members
// attack the nearest enemy in reach at their attack interval, enemies walk at the nearest
// member and strike it with a short wind-up, and the boss lobs bombs at a marked circle. Until
// the squad and the enemies run their own attack cycles, this is how their bullets, bombs and
// strikes are seen together. When one side is down it says who won.

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/combat/agent_stats.h"
#include "game/combat/attack_def.h"

namespace engine {
class Label;
}
class Agent;
class Enemy;
class Squad;

class DuelDriver : public engine::Component {
public:
    engine::Label* result = nullptr;  // authored: where the winner is announced

protected:
    void onStart() override;
    void onFixedUpdate() override;

private:
    struct Fighter {
        engine::Ref<Agent> agent;
        float remainingTime = 0.0f;  // until its next attack may start
    };

    void fieldSquad();
    void fieldEnemies();
    void memberStep(Squad& member, Fighter& f, float dt);
    void enemyStep(Enemy& enemy, Fighter& f, float dt);
    void bossLob(Enemy& boss, Agent& target);
    // Walks `fighter` `distance` towards `towards` over the ground, facing where it goes.
    static void walk(Agent& fighter, const glm::vec3& towards, float distance);
    engine::Routine landStrike(AttackDef strike);
    // The living fighter of `fighters` nearest to `from`, or nullptr.
    static Agent* nearest(const std::vector<Fighter>& fighters, const glm::vec3& from);
    static bool anyAlive(const std::vector<Fighter>& fighters);

    std::vector<std::unique_ptr<AgentStats>> stats_;  // the members' stats, one per member
    std::vector<Fighter> squad_;
    std::vector<Fighter> enemies_;
    bool decided_ = false;
};
