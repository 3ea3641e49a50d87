#pragma once
// SquadContainer: the player's squad as a whole. The joystick steers it across the arena
// through its navigation agent; its members stand as its children and gather toward its centre
// while it moves. It makes the members, keeps the living ones in the order they joined, owns
// the stats members of one kind share and the squad-wide stats whose speed is the squad's,
// draws the three upgrade offers of every level-up and applies the pick, and loses the level
// when its last member dies. Others find it through `instance` and the squad's place through
// `Pos`.

#include <array>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/combat/agent_stats.h"
#include "game/progression/upgrade_info.h"
#include "game/squad/squad_type.h"

namespace engine {
class NavAgent;
class Transform;
}  // namespace engine
class Squad;
class SquadCard;

class SquadContainer : public engine::Component {
public:
    // Per-kind stats slots: more than there are kinds, as the squad's data has always had.
    static constexpr std::size_t kStatsSlots = 50;

    // The container of the running level, set at its creation; left pointing at a destroyed one
    // until the next level's container is made, so read it through `instance.get()`.
    inline static engine::Ref<SquadContainer> instance;
    // The squad's reference point: the container's place at creation, then its first member's.
    inline static glm::vec3 Pos{0.0f};

    engine::Event<glm::vec3, float> onMove;  // the squad's offset this frame, and its speed
    engine::Event<> onStop;

    SquadCard* mainHero = nullptr;        // authored: the first member's card
    std::vector<Squad*> squadsList;       // the living members, in the order they joined
    std::vector<SquadCard*> cardsList;    // the distinct cards among them, in order of first joining
    AgentStats containerStats;            // squad-wide: its MovementSpeed is the squad's speed
    glm::vec3 deltaMoveVector{0.0f};

    // The leading member, or nullptr when the squad has none.
    Squad* TargetHero() const { return squadsList.empty() ? nullptr : squadsList.front(); }
    // The stats every member of `type` shares.
    AgentStats* GetStatsByType(SquadType type);

    void onDeltaJoystick_Normalized(glm::vec2 delta);
    void onDragEnd();
    void onUpgradeRequest();
    void onUpgradeSelected(UpgradeInfo upgradeInfo);
    void onNewSquadSelected(SquadCard* newCard);
    void onSquadDie(Squad* squad);

protected:
    void onCreate() override;
    void onStart() override;
    void onFixedUpdate() override;
    void onDestroy() override;

private:
    engine::Transform* mT = nullptr;
    engine::NavAgent* mAgent = nullptr;
    std::array<std::optional<AgentStats>, kStatsSlots> statsBySquadType;
};
