// The upgrade catalogue: read once from its folder, in kind order, with a table by kind.

#include "game/progression/upgrade.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/asset_error.h"
#include "engine/assets/resources.h"
#include "tests/support/resource_root.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Each test writes small JSON files into a temporary Upgrades folder that serves as the resource
// root, then checks what the catalogue makes of them. The catalogue is shared by the whole program
// and keeps its first successful load, so it is forgotten before and after each test, and files
// must be written before the first GetAll to count. Loads meant to fail go through loadError,
// which hands back the failure as text to compare.
class UpgradeCatalogueTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(temp / "Upgrades");
        Upgrade::ForgetCatalogue();
    }
    void TearDown() override { Upgrade::ForgetCatalogue(); }

    // The file name doubles as the title, so a test can tell from the titles which files were read
    // and in what order. Writing the same name again replaces the file.
    fs::path write(const std::string& file, const std::string& type, const std::string& heroes = R"(["None"])") {
        const fs::path path = temp / "Upgrades" / file;
        // The stream is a temporary, so the file is closed and complete when this statement ends,
        // before a load can read it.
        std::ofstream(path) << fmt::format(R"({{"upgradeType": "{}", "title": "{}", "upgradeDifference": 0.1,
                                              "upgradeIcon": "Icon/Star", "effectingHeroes": {}}})",
                                           type, file, heroes);
        return path;
    }
    static std::string loadError() {
        return testsupport::assetError([] { Upgrade::GetAll(); });
    }

    testsupport::TempDir temp{"ringsquad-upgrades"};
    // Takes its path from temp, so it must stay declared after it; members are destroyed in
    // reverse, which ends the redirection before the folder object goes.
    testsupport::ScopedResourceRoot root{temp.path()};
};

TEST_F(UpgradeCatalogueTest, KindOrderKeepsDuplicatesAndTheLaterFileWinsTheKindsSlot) {
    write("a_damage.json", "Damage");
    write("b_health.json", "Health", R"(["Rifleman", "All"])");
    write("c_damage_too.json", "Damage");
    write("d_interval.json", "AttackInterval");

    const std::vector<Upgrade*>& all = Upgrade::GetAll();
    std::vector<std::string> titles;
    for (const Upgrade* u : all) titles.push_back(u->title);
    // Kind decides first, so d_interval.json moves ahead of both damage files; those two tie and
    // keep their file order, a before c.
    EXPECT_THAT(titles, testing::ElementsAre("b_health.json", "d_interval.json", "a_damage.json", "c_damage_too.json"));
    EXPECT_THAT(all[0]->effectingHeroes, testing::ElementsAre(SquadType::Rifleman, SquadType::All));
    EXPECT_EQ(Upgrade::GetByType(UpgradeType::Damage)->title, "c_damage_too.json");
    EXPECT_EQ(Upgrade::GetByType(UpgradeType::Accuracy), nullptr);

    // Read once: a file added later changes nothing, and the array is the same one.
    write("e_accuracy.json", "Accuracy");
    EXPECT_EQ(&Upgrade::GetAll(), &all);
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(Upgrade::GetByType(UpgradeType::Accuracy), nullptr);
}

TEST_F(UpgradeCatalogueTest, CompareOrdersByKind) {
    Upgrade damage, distance;
    damage.upgradeType = UpgradeType::Damage;  // 6
    distance.upgradeType = UpgradeType::AttackDistance;  // 2
    EXPECT_EQ(Upgrade::Compare(damage, distance), 1);
    EXPECT_EQ(Upgrade::Compare(distance, damage), -1);
    EXPECT_EQ(Upgrade::Compare(damage, damage), 0);
}

TEST_F(UpgradeCatalogueTest, ABrokenFileOrAnEmptyFolderStopsTheLoadNamingFileAndField) {
    EXPECT_THAT(loadError(), testing::HasSubstr("Upgrades: no upgrade to offer"));

    // A good file stands beside the broken one: had a failed load left its entry behind, the count
    // of 2 at the end would come out higher.
    write("a_health.json", "Health");
    const fs::path bad = write("b_bad.json", "Armour");
    EXPECT_EQ(loadError(), bad.string() + R"(: field "upgradeType": "Armour" is none of Health, MovementSpeed, AttackDistance, )"
                                          "AttackInterval, Accuracy, HPRegeneration, Damage, PiercingAmmoCount, AmmoCount, ReloadSpeed");
    write("b_bad.json", "Damage", R"(["Rifleman", "Sniper"])");
    EXPECT_EQ(loadError(), bad.string() + R"(: field "effectingHeroes[1]": "Sniper" is none of None, All, Rifleman, Bomber, Shotgun)");
    // Nothing was kept of the failed loads: a good folder now loads whole.
    write("b_bad.json", "Damage");
    EXPECT_EQ(Upgrade::GetAll().size(), 2u);
}

}  // namespace
