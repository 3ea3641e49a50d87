// Working copies of fighter stats, the upgrade picks applied to them and the offer texts they
// write: a button must promise exactly what the pick then does.

#include "game/combat/agent_stats.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/progression/upgrade.h"
#include "game/progression/upgrade_info.h"

namespace {

// Upgrade picks are applied to working copies of AgentStats, and the resulting stats, counters and
// offer texts are compared with worked numbers. upgradeOf builds a pick, and offer asks a record
// for the text and level of that pick without applying it. A test can therefore read the offer
// first, call Upgrade next and see whether the stat moved by the step shown. Number formatting is
// checked separately through diffString, which needs no record.
Upgrade upgradeOf(UpgradeType type, float difference) {
    Upgrade u;
    u.upgradeType = type;
    u.upgradeDifference = difference;
    return u;
}

// The returned info points at the caller's upgrade, so that object must outlive it; a temporary
// passed here would leave the pointer dangling. The const_cast is there because the field is a
// pointer to non-const.
UpgradeInfo offer(const AgentStats& stats, const Upgrade& upgrade) {
    UpgradeInfo info;
    info.upgrade = const_cast<Upgrade*>(&upgrade);
    stats.SetUpgradeDescription(info);
    return info;
}

TEST(AgentStats, ANewRecordHasTheDefaultsAndACopyMeasuresFromTheSourcesCurrentValues) {
    const AgentStats fresh;
    EXPECT_EQ(fresh.MaxHP, 100.0f);
    EXPECT_EQ(fresh.Damage, 10.0f);
    EXPECT_EQ(fresh.DamageRadius, 0.0f);
    EXPECT_EQ(fresh.MovementSpeed, 3.0f);
    EXPECT_EQ(fresh.AttackDistance, 8.0f);
    EXPECT_EQ(fresh.AttackInterval, 0.2f);
    EXPECT_EQ(fresh.Accuracy, 0.3f);

    const Upgrade health = upgradeOf(UpgradeType::Health, 0.5f);
    AgentStats card;
    card.MaxHP = 200.0f;
    card.DamageRadius = 2.0f;
    AgentStats working = card.Copy();
    working.Upgrade(health);  // 300, counted once
    EXPECT_EQ(card.MaxHP, 200.0f) << "the authored record never changes";

    // A copy of the upgraded copy keeps its counter and measures its steps from 300.
    AgentStats again = working.Copy();
    // No pick touched this field, so it shows that plain values also survive a copy of a copy.
    EXPECT_EQ(again.DamageRadius, 2.0f);
    const UpgradeInfo next = offer(again, health);
    EXPECT_EQ(next.level, 1);
    // Half of the copy's own 300 is 150, giving 450. A step still measured from the card's 200
    // would give 400.
    again.Upgrade(health);
    EXPECT_EQ(again.MaxHP, 450.0f);
    EXPECT_EQ(working.MaxHP, 300.0f) << "copies share nothing";
}

TEST(AgentStats, EachKindGrowsItsStatByABaseStepAndTheOfferShowsThatStep) {
    struct Case {
        UpgradeType type;
        float difference;
        float AgentStats::*stat;
        std::vector<float> afterEachPick;
        const char* offerBeforeSecondPick;
        int levelBeforeSecondPick;
        float start = 0.0f;  // the stat on the card; 0 leaves the record's default
    };
    const Case cases[] = {
        {UpgradeType::Health, 0.2f, &AgentStats::MaxHP, {120.0f, 140.0f},
         "<color=yellow>120 </color><color=green>+ 20</color>", 1},
        {UpgradeType::Damage, 0.25f, &AgentStats::Damage, {12.5f, 15.0f},
         "<color=yellow>13 </color><color=green>+ 3</color>", 1},
        {UpgradeType::MovementSpeed, 0.1f, &AgentStats::MovementSpeed, {3.3f, 3.6f},
         "<color=yellow>3.3 </color><color=green>+ 0.3</color>", 1},
        {UpgradeType::AttackDistance, 0.05f, &AgentStats::AttackDistance, {8.4f, 8.8f},
         "<color=yellow>8.4 </color><color=green>+ 0.4</color>", 1},
        // The interval compounds on its current value.
        {UpgradeType::AttackInterval, -0.1f, &AgentStats::AttackInterval, {0.18f, 0.162f},
         "<color=yellow>0.18 sec</color><color=green>-0.02</color>", 1},
        // The shotgun's card: a step from its 0.9 would promise -0.09, not what the pick takes.
        {UpgradeType::AttackInterval, -0.1f, &AgentStats::AttackInterval, {0.81f, 0.729f},
         "<color=yellow>0.81 sec</color><color=green>-0.08</color>", 1, 0.9f},
        // The accuracy counter reads 1, then 2 for good; the value keeps its step.
        {UpgradeType::Accuracy, 0.5f, &AgentStats::Accuracy, {0.45f, 0.6f, 0.75f},
         "<color=yellow>0.45 </color><color=green>+ 0.15</color>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kUpgradeTypeNames.of(c.type)));
        const Upgrade upgrade = upgradeOf(c.type, c.difference);
        AgentStats card;
        if (c.start != 0.0f) card.*c.stat = c.start;
        AgentStats stats = card.Copy();
        for (std::size_t pick = 0; pick < c.afterEachPick.size(); ++pick) {
            if (pick == 1) {
                const UpgradeInfo info = offer(stats, upgrade);
                EXPECT_EQ(info.description, c.offerBeforeSecondPick);
                EXPECT_EQ(info.level, c.levelBeforeSecondPick);
            }
            EXPECT_EQ(&stats.Upgrade(upgrade), &stats);
            EXPECT_NEAR(stats.*c.stat, c.afterEachPick[pick], 1e-5f) << "pick " << pick + 1;
        }
    }
}

TEST(AgentStats, ThreeAccuracyPicksCountOneTwoTwo) {
    const Upgrade accuracy = upgradeOf(UpgradeType::Accuracy, 0.1f);
    AgentStats stats = AgentStats().Copy();
    std::vector<int> levels;
    for (int pick = 0; pick < 3; ++pick) {
        stats.Upgrade(accuracy);
        levels.push_back(offer(stats, accuracy).level);
    }
    EXPECT_THAT(levels, testing::ElementsAre(1, 2, 2));
}

TEST(AgentStats, AnIntervalShortenedPastNothingStopsAtZero) {
    AgentStats stats = AgentStats().Copy();
    // 0.2 + 0.2 × -1.5 is -0.1, which has to be held at zero.
    stats.Upgrade(upgradeOf(UpgradeType::AttackInterval, -1.5f));
    EXPECT_EQ(stats.AttackInterval, 0.0f);
}

TEST(AgentStats, KindsNoStatFollowsChangeNothingAndSaySo) {
    for (UpgradeType type : {UpgradeType::HPRegeneration, UpgradeType::PiercingAmmoCount, UpgradeType::AmmoCount,
                             UpgradeType::ReloadSpeed}) {
        SCOPED_TRACE(std::string(kUpgradeTypeNames.of(type)));
        const Upgrade upgrade = upgradeOf(type, 0.5f);
        AgentStats stats = AgentStats().Copy();
        // The capture must exist before the first call, since both Upgrade and
        // SetUpgradeDescription are expected to log one message each.
        engine::log::Capture log;
        stats.Upgrade(upgrade);
        UpgradeInfo info;
        info.upgrade = const_cast<Upgrade*>(&upgrade);
        // Both fields get recognisable values, so that a write by the refused call would show.
        info.description = "as the caller left it";
        info.level = 7;
        stats.SetUpgradeDescription(info);
        EXPECT_THAT(log.texts(), testing::ElementsAre("wrong upgrade type", "wrong upgrade type"));
        EXPECT_EQ(info.description, "as the caller left it");
        EXPECT_EQ(info.level, 7);
        const AgentStats untouched;
        EXPECT_EQ(stats.MaxHP, untouched.MaxHP);
        EXPECT_EQ(stats.AttackInterval, untouched.AttackInterval);
    }
}

// One culture on every device: groups of three set off by commas, a point before decimals.
TEST(AgentStats, OfferNumbersReadTheSameOnEveryDevice) {
    struct Case {
        float value, diff;
        const char* format;
        const char* code;
        const char* text;
    };
    const Case cases[] = {
        {100.0f, 20.0f, "N0", "", "<color=yellow>100 </color><color=green>+ 20</color>"},
        {0.2f, -0.02f, "N2", "sec", "<color=yellow>0.20 sec</color><color=green>-0.02</color>"},
        {1234567.0f, 1500.0f, "N0", "", "<color=yellow>1,234,567 </color><color=green>+ 1,500</color>"},
        {-1234.5f, 0.0f, "N1", "", "<color=yellow>-1,234.5 </color><color=green>0.0</color>"},
        {999.5f, -0.001f, "N0", "", "<color=yellow>1,000 </color><color=green>0</color>"},  // no "-0"
        {99.995f, 9.5f, "N2", "", "<color=yellow>100.00 </color><color=green>+ 9.50</color>"},  // 99.99500027...
        // As the float is stored: 2.67499995... rounds down; 0.125, exact, is a midpoint and goes up.
        {2.675f, 0.125f, "N2", "", "<color=yellow>2.67 </color><color=green>+ 0.13</color>"},
        // Whole numbers: a hair under a half rounds down, a half up, at every size a float has.
        {0.49999997f, 2.5f, "N0", "", "<color=yellow>0 </color><color=green>+ 3</color>"},
        {8388607.5f, 3.0e9f, "N0", "", "<color=yellow>8,388,608 </color><color=green>+ 3,000,000,000</color>"},
        {1.0e20f, -0.5f, "N0", "", "<color=yellow>100,000,002,004,087,734,272 </color><color=green>-1</color>"},
    };
    for (const Case& c : cases) EXPECT_EQ(AgentStats::diffString(c.value, c.diff, c.format, c.code), c.text);
}

}  // namespace
