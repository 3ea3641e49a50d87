// A squad member showing every hit in red and reporting its death to the squad.

#include "game/squad/squad.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/physics/capsule_collider.h"
#include "game/combat/agent_stats.h"
#include "tests/game/combat/fight_fixture.h"

namespace {

// Tests a member on its own, without a container or card: it is prepared by hand with the
// fixture's stats, takes hits directly, and is judged by the damage numbers shown and the events
// raised.
class SquadTest : public fighttest::FightTest {
protected:
    // The event is static, and the delegate added by a test points at a lambda that no longer
    // exists here.
    ~SquadTest() override { EventManager::onSquadDie.clear(); }

    Squad& member(glm::vec3 at) {
        engine::SceneObject& root = make("Rifleman");
        root.transform().setPosition(at);
        root.addComponent<engine::CapsuleCollider>();
        engine::SceneObject& chest = root.createChild("Chest");
        chest.transform().setLocalPosition({0.0f, 1.2f, 0.0f});
        Squad& m = root.addComponent<Squad>();
        m.aimPos = chest;
        stats.MaxHP = 100.0f;
        m.Prepare(nullptr, &stats, Team::Player);
        return m;
    }

    // A field and not a local of member(), because Prepare receives its address.
    AgentStats stats;
};

TEST_F(SquadTest, EveryHitShowsARedNumberAtTheChestAlsoOnceTheLevelIsOver) {
    Squad& rifleman = member({400.0f, 600.0f, 0.0f});
    // Only x and y are kept: the root at height 600 plus the chest's 1.2 gives (400, 601.2).
    const glm::vec2 chest(rifleman.GetAimPos());
    using Number = fighttest::FightTest::Number;

    // 24.99 is shown rounded as 25, but the health loses the exact amount: 100 - 24.99 = 75.01.
    rifleman.GetDamage(hit(2499.0f / 100.0f));
    EXPECT_FLOAT_EQ(rifleman.CurrentHP(), 75.01f);
    EXPECT_EQ(numbersShown().back(), (Number{"25", DamageText::kRed, chest}));

    finishLevel(true);
    // Once the level is over a hit no longer costs health, not even a deadly one, yet its number
    // still appears, with a thousands separator.
    rifleman.GetDamage(hit(3000.0f));
    EXPECT_FLOAT_EQ(rifleman.CurrentHP(), 75.01f);
    EXPECT_EQ(numbersShown().back(), (Number{"3,000", DamageText::kRed, chest}));
}

TEST_F(SquadTest, TheSquadHearsOfADeathOnceAfterTheMemberIsOutOfTheFight) {
    Squad& rifleman = member({});
    std::vector<std::string> heard;
    auto onDie = [&] { heard.push_back("onDie"); };
    auto onSquadDie = [&](Squad* s) {
        heard.push_back("onSquadDie");
        EXPECT_EQ(s, &rifleman);
        EXPECT_FALSE(s->triggerCol()->enabled()) << "no projectile or search finds it any more";
    };
    rifleman.onDie.add(engine::Delegate<>::of(&onDie));
    EventManager::onSquadDie.add(engine::Delegate<Squad*>::of(&onSquadDie));

    rifleman.GetDamage(hit(100.0f));
    // The member is already dead, so neither event may be raised again; the squad would otherwise
    // count the same death twice.
    rifleman.GetDamage(hit(100.0f));
    EXPECT_THAT(heard, testing::ElementsAre("onDie", "onSquadDie"));
    EXPECT_EQ(numbersShown().size(), 2u) << "the hit on the fallen member shows too";
}

}  // namespace
