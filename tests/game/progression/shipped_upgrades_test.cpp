// The upgrade catalogue the game ships: it loads, changes a stat with every entry, and leaves
// every squad the game can field at least three offers.

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "game/progression/upgrade.h"
#include "tests/support/resource_root.h"

namespace {

TEST(ShippedUpgrades, EveryKindChangesAStatAndAnySquadHasThreeOffers) {
    const testsupport::ScopedResourceRoot root(std::filesystem::path(RINGSQUAD_ASSETS_DIR) / "Resources");
    Upgrade::ForgetCatalogue();
    const std::vector<Upgrade*>& all = Upgrade::GetAll();

    std::set<UpgradeType> kinds;
    for (const Upgrade* u : all) {
        SCOPED_TRACE(u->name);
        kinds.insert(u->upgradeType);
        EXPECT_FALSE(u->title.empty());
        EXPECT_FALSE(u->effectingHeroes.empty());
        EXPECT_NE(u->upgradeDifference, 0.0f);
    }
    EXPECT_EQ(kinds, (std::set<UpgradeType>{UpgradeType::Health, UpgradeType::MovementSpeed, UpgradeType::AttackDistance,
                                             UpgradeType::AttackInterval, UpgradeType::Accuracy, UpgradeType::Damage}))
        << "kinds no stat follows would be empty offers";
    // The squad of one member of each kind alone: offers for its kind, or for anyone.
    for (SquadType member : {SquadType::Rifleman, SquadType::Bomber, SquadType::Shotgun}) {
        const auto offered = std::count_if(all.begin(), all.end(), [member](const Upgrade* u) {
            const auto& h = u->effectingHeroes;
            return std::find(h.begin(), h.end(), SquadType::None) != h.end() ||
                   std::find(h.begin(), h.end(), SquadType::All) != h.end() ||
                   std::find(h.begin(), h.end(), member) != h.end();
        });
        EXPECT_GE(offered, 3) << kSquadTypeNames.of(member);
    }
    Upgrade::ForgetCatalogue();
}

}  // namespace
