// Chapters read from their folder in play order, their enemy kinds and boss found among the
// enemy cards, and every authoring mistake stopped with one message naming file and field.

#include "game/progression/chapter_data.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/fighter_templates.h"
#include "app/projectile_templates.h"
#include "engine/assets/template.h"
#include "engine/audio/clip_library.h"
#include "engine/render/material.h"
#include "game/combat/enemy_card.h"
#include "tests/support/resource_root.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Keeps the order of the cards, so a comparison with its result checks order and repeats as well
// as membership. Every pointer has to be non-null.
std::vector<std::string> names(const std::vector<const EnemyCard*>& cards) {
    std::vector<std::string> out;
    for (const EnemyCard* c : cards) out.push_back(c->name);
    return out;
}

// Each test gets its own resource folder with three enemy cards and an empty chapter folder. A
// test writes its chapters with write() and then loads them through ChapterData::GetAll().
class ChapterDataTest : public testing::Test {
protected:
    void SetUp() override {
        // The cards below name this template as their prefab. It adds nothing to the object, since
        // these tests load cards but never make a fighter.
        engine::Templates::add("ChapterDataTest/Body", [](engine::SceneObject&) {});
        fs::create_directories(temp / "EnemyCards");
        fs::create_directories(temp / "ChapterDatas");
        // The three cards differ only in file name. That is enough, because a card's name comes
        // from its file: the JSON holds no name.
        for (const char* card : {"Zombie", "Skeleton", "Lich"})
            std::ofstream(temp / "EnemyCards" / (std::string(card) + ".json"))
                << R"({"stats": {"MaxHP": 40, "Damage": 6, "DamageRadius": 0, "MovementSpeed": 2, "AttackDistance": 1.5,
                                 "AttackInterval": 1, "Accuracy": 0}, "prefab": "ChapterDataTest/Body"})";
        // The catalogues outlive a test. Without this, a load could answer with chapters and cards
        // read from an earlier folder.
        forget();
    }
    void TearDown() override { forget(); }
    // Chapters hold pointers to enemy cards, so they go first and no chapter is left pointing at a
    // forgotten card.
    static void forget() {
        ChapterData::ForgetCatalogue();
        EnemyCard::ForgetCatalogue();
    }

    // A good chapter, then `extra` fields: a later duplicate key wins, so they replace good values.
    fs::path write(const std::string& name, const std::string& extra = "") {
        // Writing the same name again replaces the file, which lets the table of mistakes below
        // reuse one bad chapter.
        const fs::path path = temp / "ChapterDatas" / (name + ".json");
        // The doubled braces are literal ones to fmt. `extra` lands right after "Lich", so it has
        // to start with a comma; when empty, it leaves a complete chapter.
        std::ofstream(path) << fmt::format(R"({{"groundMat": "#6E9E4A", "enemies": ["Zombie", "Skeleton"], "boss": "Lich"{}}})",
                                           extra);
        return path;
    }

    // Declared before `root`, which is built from its path. Members are destroyed in reverse, so
    // the folder outlives the root that points at it.
    testsupport::TempDir temp{"ringsquad-chapters"};
    testsupport::ScopedResourceRoot root{temp.path()};
};

TEST_F(ChapterDataTest, ChaptersComeInFileNameOrderWithTheirGroundEnemiesAndBoss) {
    // Written last chapter first, so the order checked below cannot come from the order of
    // creation.
    write("Chapter10_Last", R"(, "enemies": ["Lich"], "boss": "Zombie")");
    write("Chapter02_Dusk", R"(, "groundMat": "#6f6a80", "materials": ["#000000", "#FFFFFF"])");
    write("Chapter01_Meadow");

    const auto& chapters = ChapterData::GetAll();
    ASSERT_EQ(chapters.size(), 3u);
    EXPECT_EQ(chapters[0]->name, "Chapter01_Meadow");
    EXPECT_EQ(chapters[1]->name, "Chapter02_Dusk");
    EXPECT_EQ(chapters[2]->name, "Chapter10_Last") << "by name, not by the number in it";
    EXPECT_EQ(&ChapterData::GetAll(), &chapters) << "read once";

    const ChapterData& dusk = *chapters[1];
    EXPECT_EQ(dusk.groundMat->shader(), engine::Shader::Ground);
    // Each pair of hex digits is a channel over 255, in either letter case: 6f is 111, or about
    // 0.435. Alpha is 1, as the text gives none.
    EXPECT_EQ(dusk.groundMat->mainColor(), glm::vec4(0x6F / 255.0f, 0x6A / 255.0f, 0x80 / 255.0f, 1.0f));
    EXPECT_EQ(names(dusk.enemies), (std::vector<std::string>{"Zombie", "Skeleton"}));
    EXPECT_EQ(dusk.enemies[0], &EnemyCard::Named("Zombie")) << "the cards themselves, shared with every other user";
    EXPECT_EQ(dusk.boss, &EnemyCard::Named("Lich"));
    ASSERT_EQ(dusk.materials.size(), 2u);
    EXPECT_EQ(dusk.materials[1]->mainColor(), glm::vec4(1.0f));
    EXPECT_TRUE(chapters[0]->materials.empty()) << "materials are optional";
    EXPECT_EQ(names(chapters[2]->enemies), std::vector<std::string>{"Lich"});
    EXPECT_EQ(chapters[2]->boss->name, "Zombie");
}

// `problem` is only the start of the message after the file's path. Where it stops at the field's
// name, the rest of the wording is left free.
TEST_F(ChapterDataTest, AChapterThatCannotBePlayedStopsTheLoadNamingFileAndField) {
    struct Case {
        const char* extra;
        const char* problem;
    };
    // Entries are counted from 0, so "entry 1" is the second of its list. Each list puts a good
    // entry first, to show that the bad one is picked out.
    const Case cases[] = {
        {R"(, "enemies": [])", R"(field "enemies": is empty)"},
        {R"(, "enemies": ["Zombie", "Ghoul"])",
         R"(field "enemies": entry 1 is "Ghoul", but there is no enemy card of that name (expected EnemyCards/Ghoul.json))"},
        {R"(, "enemies": "Zombie")", R"(field "enemies")"},
        {R"(, "boss": "Dracula")", R"(field "boss": "Dracula", but there is no enemy card of that name)"},
        {R"(, "boss": ["Lich"])", R"(field "boss")"},
        {R"(, "groundMat": "green")", R"(field "groundMat": "green", not a #RRGGBB colour)"},
        {R"(, "groundMat": "#6E9E4")", R"(field "groundMat": "#6E9E4", not a #RRGGBB colour)"},
        {R"(, "materials": ["#6E9E4A", "#6E9E4A80"])", R"(field "materials": entry 1 is "#6E9E4A80", not a #RRGGBB colour)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        // Needed each time round, or GetAll() could answer from an earlier read. The enemy cards
        // stay, since their files do not change.
        ChapterData::ForgetCatalogue();
        // A good chapter beside the bad one: the message has to name the file at fault, not just
        // the folder or the first file.
        write("Chapter01_Meadow");
        const fs::path bad = write("Chapter02_Dusk", c.extra);
        const std::string message = testsupport::assetError([] { ChapterData::GetAll(); });
        EXPECT_THAT(message, testing::StartsWith(bad.string() + ": " + c.problem));
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
    // A file missing a field entirely: the reader's own message about it.
    for (const char* field : {"groundMat", "enemies", "boss"}) {
        SCOPED_TRACE(field);
        ChapterData::ForgetCatalogue();
        const fs::path bad = temp / "ChapterDatas" / "Chapter02_Dusk.json";
        // A complete chapter that loses one field, so nothing else can be the cause of the error.
        // json::array makes sure the single name is written as a list.
        nlohmann::json doc = {{"groundMat", "#6E9E4A"}, {"enemies", nlohmann::json::array({"Zombie"})}, {"boss", "Lich"}};
        doc.erase(field);
        std::ofstream(bad) << doc.dump();
        EXPECT_THAT(testsupport::assetError([] { ChapterData::GetAll(); }),
                    testing::StartsWith(fmt::format("{}: field \"{}\"", bad.string(), field)));
    }
}

TEST_F(ChapterDataTest, AnEmptyFolderIsAnErrorNamingIt) {
    EXPECT_THAT(testsupport::assetError([] { ChapterData::GetAll(); }),
                testing::StartsWith((temp / "ChapterDatas").string() + ": no chapter at all"));
    // After the failed load, a chapter added to the same folder is found once the catalogue is
    // forgotten.
    write("Chapter01_Meadow");
    ChapterData::ForgetCatalogue();
    EXPECT_EQ(ChapterData::GetAll().size(), 1u);
}

// Reads the shipped folder instead of the fixture's, so it registers the real templates the cards
// name and forgets the catalogues itself, before and after.
TEST(ChapterDatasShipped, EachLoadsWithItsOwnGroundAndAHarderMixThanTheOneBefore) {
    static const engine::ClipLibrary clips = engine::ClipLibrary::standard();
    ProjectileTemplates::registerAll(clips);
    FighterTemplates::registerAll(clips);
    const testsupport::ScopedResourceRoot root(fs::path(RINGSQUAD_ASSETS_DIR) / "Resources");
    ChapterData::ForgetCatalogue();
    EnemyCard::ForgetCatalogue();

    const auto& chapters = ChapterData::GetAll();
    // More chapters may ship than the three listed here. Those beyond them are checked only for
    // the ground shader and a colour of their own.
    ASSERT_GE(chapters.size(), 3u);
    const std::vector<std::vector<std::string>> kinds = {
        {"Grunt", "Runner"}, {"Grunt", "Runner", "Spiker"}, {"Grunt", "Runner", "Brute", "Spiker"}};
    const std::vector<std::string> bosses = {"BossWarlord", "BossMortar", "BossColossus"};
    // Tuples, because a set needs an ordering and glm vectors have none. Two chapters with the
    // same colour fall into one entry, so the size then comes out below the number of chapters.
    std::set<std::tuple<float, float, float>> grounds;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const ChapterData& chapter = *chapters[i];
        SCOPED_TRACE(chapter.name);
        if (i < kinds.size()) {
            EXPECT_EQ(names(chapter.enemies), kinds[i]);
            EXPECT_EQ(chapter.boss->name, bosses[i]);
        }
        EXPECT_EQ(chapter.groundMat->shader(), engine::Shader::Ground);
        const glm::vec4 c = chapter.groundMat->mainColor();
        grounds.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(grounds.size(), chapters.size()) << "each chapter its own ground";
    ChapterData::ForgetCatalogue();
    EnemyCard::ForgetCatalogue();
}

}  // namespace
