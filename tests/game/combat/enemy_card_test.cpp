// Enemy cards read by name from their folder, their tints checked as they are read.

#include "game/combat/enemy_card.h"
#include "game/progression/chapter_data.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/template.h"
#include "engine/render/material.h"
#include "tests/support/resource_root.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Cards are written as JSON into a temporary folder that serves as the resource root, then read
// back through EnemyCard::Named. The catalogue is shared and keeps the cards it has read, so it is
// forgotten before and after each test. The template named by the cards is registered in SetUp,
// ahead of any load. One test checks the values of good cards, the other the error text for bad
// tints.
class EnemyCardTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Templates::add("EnemyCardTest/Zombie", [](engine::SceneObject&) {});
        fs::create_directories(temp / "EnemyCards");
        forgetCards();
    }
    // Runs while temp and root still exist, so cards read from this folder do not reach a test
    // that has another one.
    void TearDown() override { forgetCards(); }
    // The chapters point at the enemy cards: forgotten with them.
    static void forgetCards() {
        ChapterData::ForgetCatalogue();
        EnemyCard::ForgetCatalogue();
    }

    // A good card, then `extra` fields: a later duplicate key wins, so they replace good values.
    fs::path write(const std::string& name, const std::string& extra = "") {
        const fs::path path = temp / "EnemyCards" / (name + ".json");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before anyone reads it. The extra text lands just before the final brace and
        // must therefore begin with a comma. Doubled braces are fmt's way to write a single one.
        std::ofstream(path) << fmt::format(
            R"({{"stats": {{"MaxHP": 40, "Damage": 6, "DamageRadius": 0, "MovementSpeed": 2, "AttackDistance": 1.5,
                            "AttackInterval": 1, "Accuracy": 0}}, "prefab": "EnemyCardTest/Zombie"{}}})",
            extra);
        return path;
    }

    // Declared before root, which is built from its path; destruction runs in reverse, so the root
    // is restored before the folder goes.
    testsupport::TempDir temp{"ringsquad-enemycards"};
    testsupport::ScopedResourceRoot root{temp.path()};
};

TEST_F(EnemyCardTest, CardsAreFoundByNameWithTheirTintsInPowerOrder) {
    write("Zombie", R"(, "materials": ["#6BAA3C", "#c8a23a", "#000000"])");
    write("Skeleton");

    const EnemyCard& zombie = EnemyCard::Named("Zombie");
    EXPECT_EQ(&EnemyCard::Named("Zombie"), &zombie) << "read once";
    EXPECT_EQ(zombie.stats.MaxHP, 40.0f);
    EXPECT_EQ(zombie.prefab, engine::Templates::find("EnemyCardTest/Zombie"));
    ASSERT_EQ(zombie.materials.size(), 3u);
    // Each pair of hex digits is divided by 255, so 0x6B, or 107, gives about 0.42. Alpha is 1
    // even for black, and the second tint shows that lower-case digits are accepted.
    const glm::vec4 expected[] = {{0x6B / 255.0f, 0xAA / 255.0f, 0x3C / 255.0f, 1.0f},
                                  {0xC8 / 255.0f, 0xA2 / 255.0f, 0x3A / 255.0f, 1.0f},
                                  {0.0f, 0.0f, 0.0f, 1.0f}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(zombie.materials[i]->shader(), engine::Shader::Lit);
        EXPECT_EQ(zombie.materials[i]->mainColor(), expected[i]) << i;
    }
    EXPECT_TRUE(EnemyCard::Named("Skeleton").materials.empty()) << "no tints: the template's own look";

    EXPECT_THAT(testsupport::assetError([] { EnemyCard::Named("Ghoul"); }),
                testing::HasSubstr(R"(EnemyCards: no enemy card called "Ghoul" (expected Ghoul.json))"));
}

TEST_F(EnemyCardTest, ATintThatIsNotASixDigitColourStopsTheLoadNamingTheEntry) {
    struct Case {
        const char* materials;
        const char* problem;
    };
    // The first five rows are strings of the wrong form: five digits, no #, a G among the digits,
    // eight digits, a colour name. The last two have the wrong JSON type, so the message names the
    // element for a number inside the list and the whole field when there is no list.
    const Case cases[] = {
        {R"(["#6BAA3C", "#6BAA3"])", R"(field "materials": entry 1 is "#6BAA3", not a #RRGGBB colour)"},
        {R"(["6BAA3C"])", R"(field "materials": entry 0 is "6BAA3C", not a #RRGGBB colour)"},
        {R"(["#6BAG3C"])", R"(field "materials": entry 0 is "#6BAG3C", not a #RRGGBB colour)"},
        {R"(["#6BAA3C80"])", R"(field "materials": entry 0 is "#6BAA3C80", not a #RRGGBB colour)"},
        {R"(["red"])", R"(field "materials": entry 0 is "red", not a #RRGGBB colour)"},
        {R"(["#6BAA3C", 7])", R"(field "materials[1]")"},
        {R"("#6BAA3C")", R"(field "materials")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.materials);
        // Every row rewrites the same Zombie.json, so the catalogue is emptied to make Named read
        // the new text.
        EnemyCard::ForgetCatalogue();
        const fs::path bad = write("Zombie", fmt::format(R"(, "materials": {})", c.materials));
        // The message must open with the path of the file; only its start is compared, because
        // more text may follow the field name.
        EXPECT_THAT(testsupport::assetError([] { EnemyCard::Named("Zombie"); }), testing::StartsWith(bad.string() + ": " + c.problem));
    }
}

}  // namespace
