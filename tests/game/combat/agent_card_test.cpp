// A fighter made from its card stands where it was asked to from its first creation step.

#include "game/combat/agent_card.h"

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"

namespace {

// Each fighter is spawned from an AgentCard whose template root carries a Spot, first loose and
// then under a parent. Spot records its world position inside onCreate, so a fighter moved into
// place only after its components were created would show a wrong atCreation.
class Spot : public engine::Component {
public:
    // Differs from the requested place, so an onCreate that never ran also fails the comparison.
    glm::vec3 atCreation{-1.0f};

protected:
    void onCreate() override { atCreation = transform().position(); }
};

class AgentCardTest : public testsupport::EngineTest {};

TEST_F(AgentCardTest, InstantiateMakesTheFighterAtItsPlaceUnturnedUnderItsParent) {
    AgentCard card;
    card.prefab = &engine::Templates::add("AgentCardTest/Fighter",
                                          [](engine::SceneObject& root) { root.addComponent<Spot>(); });
    const glm::vec3 pos(4.0f, 0.0f, -7.0f);

    Spot* loose = card.Instantiate<Spot>(pos);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->atCreation, pos);
    EXPECT_EQ(loose->object().parent(), nullptr);
    EXPECT_EQ(loose->transform().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    engine::SceneObject& squad = make("Squad");
    // Taking pos as local to the squad would put the member at x = 14, not 4.
    squad.transform().setPosition({10.0f, 0.0f, 0.0f});
    Spot* member = card.Instantiate<Spot>(pos, &squad);
    EXPECT_EQ(member->object().parent(), &squad);
    EXPECT_EQ(member->atCreation, pos) << "the place is in the world, whoever the parent";
}

}  // namespace
