// A fighter's radar: who its sphere sees come and go, and the nearest living opponent.

#include "game/combat/radar.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/game/combat/combat_fixture.h"

namespace {

using combattest::Fighter;

class RadarTest : public combattest::CombatTest {};

TEST_F(RadarTest, TheSphereListsOpponentsAsTheyComeAndSaysWhenTheLastLeaves) {
    Fighter& hero = fighter("Hero", Team::Player, {0, 0, 0});
    Radar& radar = *hero.Prepare_Radar(2.0f);
    EXPECT_EQ(engine::Layers::layerToName(radar.object().layer()), GameLayers::Radar);
    std::vector<std::string> heard;
    auto onEnter = [&](IAttackable* a) { heard.push_back("enter " + dynamic_cast<Agent*>(a)->object().name()); };
    auto onEmpty = [&] { heard.push_back("empty"); };
    radar.onRadarEnter.add(engine::Delegate<IAttackable*>::of(&onEnter));
    radar.onRadarEmpty.add(engine::Delegate<>::of(&onEmpty));

    Fighter& orc = fighter("Orc", Team::Enemy, {1, 0, 0});
    fighter("Friend", Team::Player, {1, 0, 1});  // the same side: never heard
    fighter("Untagged", Team::Enemy, {-1, 0, 0}).object().setTag("Untagged");  // not tagged a hit volume: never heard
    // A second hit volume on the orc: one entry, two arrivals.
    orc.object().addComponent<engine::SphereCollider>().setRadius(0.2f);
    step();
    EXPECT_THAT(heard, testing::ElementsAre("enter Orc", "enter Orc"));
    EXPECT_EQ(radar.TriggerCount(), 1);
    EXPECT_EQ(radar.GetRandom(), static_cast<IAttackable*>(&orc));

    heard.clear();
    orc.transform().setPosition({10, 0, 0});
    step();
    // Both volumes leave; each exit finds the list empty.
    EXPECT_THAT(heard, testing::ElementsAre("empty", "empty"));
    EXPECT_EQ(radar.TriggerCount(), 0);
    EXPECT_EQ(radar.GetRandom(), nullptr);
}

TEST_F(RadarTest, TheNearestLivingOpponentWinsAndOfTwoAsNearTheFirstListed) {
    Fighter& hero = fighter("Hero", Team::Player, {0, 0, 0});
    Radar& radar = *hero.Prepare_Radar(2.0f);
    EXPECT_EQ(radar.GetNearest(8.0f), nullptr);

    Fighter& first = fighter("First", Team::Enemy, {3, 0, 0});
    fighter("Second", Team::Enemy, {0, 0, 3});  // as near, made later
    fighter("Far", Team::Enemy, {6, 0, 0});
    fighter("Friend", Team::Player, {1, 0, 0});
    Fighter& dying = fighter("Dying", Team::Enemy, {0, 0, -1});
    fighter("Fallen", Team::Enemy, {-0.9f, 0, 0}, 0.0f);  // no hit points, its volume still on
    fighter("Beyond", Team::Enemy, {20, 0, 0});
    dying.GetDamage(attackBy(nullptr, 100.0f));
    step();

    EXPECT_EQ(radar.GetNearest(8.0f), static_cast<IAttackable*>(&first));
    EXPECT_EQ(radar.GetNearest(1.0f), nullptr) << "only the friend and the dead are that near";
}

TEST_F(RadarTest, ADeadFightersRadarSinksAwayAndItsListEmptiesWithTheBody) {
    Fighter& hero = fighter("Hero", Team::Player, {0, 0, 0});
    Radar& radar = *hero.Prepare_Radar(2.0f);
    fighter("Orc", Team::Enemy, {1, 0, 0});
    step();
    ASSERT_EQ(radar.TriggerCount(), 1);

    hero.GetDamage(attackBy(nullptr, 100.0f));
    EXPECT_EQ(radar.transform().localPosition(), glm::vec3(0, -20, 0));
    // Distance is measured from the sunken radar: the orc, 1 unit to the side, is now about 20.02
    // units away, well beyond 3.
    EXPECT_EQ(radar.GetNearest(3.0f), nullptr) << "20 units below the fight";
    // A few frames more than the 64 that make a second, so the removal is over when the list is
    // read.
    frames(70);  // the body goes after a second
    EXPECT_EQ(radar.TriggerCount(), 0);
}

}  // namespace
