// The squad card catalogue: read once, sorted by member kind, each card checked as it is read.

#include "game/squad/squad_card.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/asset_error.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "tests/support/resource_root.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Cards are written as JSON into a temporary SquadCards folder and loaded through the catalogue,
// to check their order, the lookup by kind and the exact text of each refusal. write() starts from
// one valid card, built around these stats, and appends overriding fields, so a failing case
// differs from a good card only in what it names. The catalogue outlives a test once loaded, so it
// is forgotten before and after each one.
constexpr const char* kStats =
    R"({"MaxHP": 120, "Damage": 12, "DamageRadius": 0, "MovementSpeed": 4, "AttackDistance": 9, "AttackInterval": 0.5, "Accuracy": 0.4})";

class SquadCardTest : public testing::Test {
protected:
    void SetUp() override {
        // The cards name this template as their prefab, and a name with no template stops the
        // load, so it has to be registered before the first card is read.
        engine::Templates::add("SquadCardTest/Soldier", [](engine::SceneObject&) {});
        fs::create_directories(temp / "SquadCards");
        SquadCard::ForgetCatalogue();
    }
    void TearDown() override { SquadCard::ForgetCatalogue(); }

    // A good card of `type`, then `extra` fields: a later duplicate key wins, so they replace good values.
    fs::path write(const std::string& file, const std::string& type, const std::string& extra = "") {
        const fs::path path = temp / "SquadCards" / file;
        // The extra text lands just before the closing brace, so it has to begin with its own
        // comma. With , "projectileSpeed": 0 the card holds the key twice, first 20 and then 0,
        // and is read as 0.
        std::ofstream(path) << fmt::format(R"({{"stats": {}, "prefab": "SquadCardTest/Soldier", "projectileSpeed": 20,
                                              "heroType": "{}", "title": "{}", "description": "d", "icon": "Icon/Crosshair"{}}})",
                                           kStats, type, file, extra);
        return path;
    }
    static std::string loadError() {
        return testsupport::assetError([] { SquadCard::GetAll(); });
    }

    testsupport::TempDir temp{"ringsquad-squadcards"};
    testsupport::ScopedResourceRoot root{temp.path()};
};

TEST_F(SquadCardTest, CardsComeOutByKindAndTheLaterCardOfAKindWinsItsSlot) {
    write("a.json", "Shotgun");
    write("b.json", "Rifleman");
    write("c.json", "Bomber");
    write("d.json", "Rifleman");
    const std::vector<SquadCard*>& all = SquadCard::GetAll();
    std::vector<std::string> order;
    for (const SquadCard* c : all) order.push_back(c->title);
    // Riflemen come first, then the bomber, then the shotgun. The two riflemen both stay in the
    // list in file order, b before d, though only d.json answers the lookup by kind.
    EXPECT_THAT(order, testing::ElementsAre("b.json", "d.json", "c.json", "a.json"));
    EXPECT_EQ(SquadCard::GetByType(SquadType::Rifleman)->title, "d.json");
    // None and All are values of the same enum but not member kinds, so they have no card and the
    // lookup answers null instead of failing.
    EXPECT_EQ(SquadCard::GetByType(SquadType::None), nullptr);
    EXPECT_EQ(SquadCard::GetByType(SquadType::All), nullptr);
    EXPECT_EQ(&SquadCard::GetAll(), &all);

    const SquadCard& card = *all[0];
    EXPECT_EQ(card.stats.MaxHP, 120.0f);
    EXPECT_EQ(card.stats.AttackInterval, 0.5f);
    EXPECT_EQ(card.prefab, engine::Templates::find("SquadCardTest/Soldier"));
    // The file leaves this field out, which is allowed and reads as null; a name that matches no
    // template is refused, as the cases in the next test show.
    EXPECT_EQ(card.projectilePrefab, nullptr);
    EXPECT_EQ(card.projectileSpeed, 20.0f);
}

TEST_F(SquadCardTest, ACardOutsideWhatAFightCanUseStopsTheLoadNamingFileAndField) {
    // The folder is still empty here, so this check has to come before the first write.
    EXPECT_THAT(loadError(), testing::HasSubstr("SquadCards: no squad card"));
    struct Case {
        std::string type, extra;
        const char* problem;
    };
    // All and Sniper fail at different points: All is a known name that a card may not use, while
    // Sniper is no name at all. An overriding stats object replaces the whole of the good one and
    // is not merged with it, so MaxHP alone leaves Damage missing, and the last two cases spell
    // out every stat to reach the range check on a single one.
    const Case cases[] = {
        {"All", "", R"(field "heroType": must be a member kind: Rifleman, Bomber or Shotgun)"},
        {"Sniper", "", R"(field "heroType": "Sniper" is none of None, All, Rifleman, Bomber, Shotgun)"},
        {"Rifleman", R"(, "prefab": "Nowhere")", R"(field "prefab": there is no template called "Nowhere")"},
        {"Rifleman", R"(, "projectilePrefab": "Nowhere")", R"(field "projectilePrefab": there is no template called "Nowhere")"},
        {"Rifleman", R"(, "icon": "Icon/Rifle")", R"(field "icon": no built-in sprite is called "Icon/Rifle"; the sprites are Circle, Ring, Icon/Crosshair, )"
                                                  "Icon/Spread, Icon/Bomb, Icon/Sword, Icon/Lightning, Icon/Heart, Icon/Chevrons, Icon/Signal, "
                                                  "Icon/Bullets, Icon/Clock, Icon/Target, Icon/Arrow, Icon/Star, Icon/Plus, Icon/Check, "
                                                  "Icon/Pause"},
        {"Rifleman", R"(, "projectileSpeed": 0)", R"(field "projectileSpeed": must be more than 0 for a squad member)"},
        {"Rifleman", R"(, "projectileArcYMag": -1)", R"(field "projectileArcYMag": must be at least 0, not -1)"},
        {"Rifleman", R"(, "stats": {"MaxHP": 1})", R"(field "stats.Damage": missing)"},
        {"Rifleman", R"(, "stats": {"MaxHP": 0, "Damage": 1, "DamageRadius": 0, "MovementSpeed": 1, "AttackDistance": 1, "AttackInterval": 1, "Accuracy": 0})",
         R"(field "stats.MaxHP": must be more than 0, not 0)"},
        {"Rifleman", R"(, "stats": {"MaxHP": 1, "Damage": 1, "DamageRadius": 0, "MovementSpeed": 1, "AttackDistance": 1, "AttackInterval": -0.5, "Accuracy": 0})",
         R"(field "stats.AttackInterval": must be more than 0, not -0.5)"},
    };
    // This card is valid and stays in place throughout, so each failure below comes from the file
    // beside it.
    write("a_good.json", "Bomber");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        // A later duplicate key wins, so the patch replaces the good value.
        const fs::path bad = write("b_bad.json", c.type, c.extra);
        // Each round overwrites the same file and loads again without forgetting the catalogue.
        // That works because a load that fails leaves nothing behind to be returned the next time.
        // The whole message is compared, path included, so a case that trips over some other field
        // first does not pass.
        EXPECT_EQ(loadError(), bad.string() + ": " + c.problem);
    }
}

}  // namespace
