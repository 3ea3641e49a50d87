// A whole level as the program plays it, seeded and headless: waves come on the ring around the
// squad, the squad kills, the kills drop experience that levels the player up, the kill target
// brings the boss, and the level is won (the next chapter stored on disk) or lost (nothing
// stored), as the trace tells it.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "tests/app/choice_taker.h"
#include "tests/app/fresh_catalogues.h"
#include "tests/app/trace_lines.h"
#include "tests/support/asset_copy.h"
#include "tests/support/temp_dir.h"

using json = nlohmann::json;
using apptest::raised;

namespace {

class LevelTest : public testing::Test {
protected:
    // The shipped assets, with `edits` applied to some of their files.
    void assets(const testsupport::AssetEdits& edits = {}) {
        options.assetsDir = testsupport::copyAssets(dir.path() / "assets", edits).string();
    }

    // Plays until the level ends (or `seconds` of game time), then a second and a half more; with
    // `holdRight`, a finger holds the joystick to the right from the level's start. A player
    // takes the first card of every upgrade choice; with `choices`, the run ends a second after
    // that many were taken.
    void play(double seconds, bool holdRight = false, int choices = -1) {
        options.headless = true;
        options.dataDir = (dir.path() / "data").string();
        options.traceFile = (dir.path() / "trace.ndjson").string();
        options.printSceneLoads = false;
        options.seed = 7;
        options.seconds = seconds;
        GameApp app(options);
        apptest::ChoiceTaker player;
        int after = -1;
        bool resumed = false;
        for (long f = 0; f < static_cast<long>(seconds * 60.0) && after != 0 && app.frame(); ++f) {
            player.afterFrame(app);
            // The pause flag outlives levels (an earlier test's lost level left it set) until the
            // level's first upgrade choice is taken; cleared here at once, so the level's first
            // frames run.
            if (!resumed && app.engine().scenes().active().name() == "Game") {
                EventManager::Fire_onPause(false);
                resumed = true;
                if (holdRight) {
                    app.input().pointerDown(0, {270.0f, 480.0f});
                    app.input().pointerMove(0, {400.0f, 480.0f});
                }
            }
            if (after > 0) --after;
            else if (after < 0 && resumed && GameManager::isFinished()) after = 90;
            else if (after < 0 && player.taken() == choices) after = 60;
        }
    }
    std::vector<json> trace() const { return apptest::traceLines(options.traceFile); }
    json storedPrefs() const {
        std::ifstream in(dir.path() / "data" / "prefs.json");
        return in ? json::parse(in) : json::object();
    }

    apptest::FreshCatalogues catalogues;
    testsupport::TempDir dir{"ringsquad-level"};
    AppOptions options;
};

TEST_F(LevelTest, ASquadSteeredIntoTheWallKillsSomeOfTheWaveAndFallsAndNothingIsStored) {
    assets();
    play(300.0, true);
    const std::vector<json> lines = trace();
    EXPECT_THAT(raised(lines, "onLevelCompleted"), testing::SizeIs(1));
    EXPECT_EQ(raised(lines, "onLevelCompleted").at(0)["args"], json::array({false}));
    EXPECT_FALSE(raised(lines, "onEnemyDie").empty()) << "the rifleman kills before he falls";
    EXPECT_TRUE(raised(lines, "onBossSpawned").empty());
    bool waveSeen = false;
    float farthest = 0.0f;
    for (const json& l : lines) {
        if (!l.contains("snapshot")) continue;
        for (const json& member : l["snapshot"]["squad"]) farthest = std::max(farthest, member["x"].get<float>());
        const json& level = l["snapshot"]["level"];
        ASSERT_FALSE(level.is_null());
        EXPECT_EQ(level["chapterIndex"], 0);
        EXPECT_EQ(level["killTarget"], 62);
        waveSeen = waveSeen || level["enemiesAlive"].get<int>() > 0;
    }
    EXPECT_TRUE(waveSeen);
    EXPECT_GT(farthest, 20.0f) << "the joystick walks the squad to the right";
    EXPECT_LT(farthest, 39.0f) << "and the wall holds it in";
    EXPECT_FALSE(storedPrefs().contains("ChapterIndex")) << "a lost level replays the same chapter";
}

TEST_F(LevelTest, TheKillTargetBringsTheBossAndKillingItStoresTheNextChapter) {
    // A kill target of 1, and a rifleman tough enough to outlast the wave and shoot the boss down.
    assets(testsupport::shortLevel());
    play(300.0);
    const std::vector<json> lines = trace();
    const std::vector<json> ends = raised(lines, "onLevelCompleted");
    ASSERT_THAT(ends, testing::SizeIs(1));
    EXPECT_EQ(ends[0]["args"], json::array({true}));
    const std::vector<json> bosses = raised(lines, "onBossSpawned");
    ASSERT_THAT(bosses, testing::SizeIs(1));
    EXPECT_EQ(bosses[0]["args"][0]["obj"], "Warlord");
    const std::vector<json> kills = raised(lines, "onEnemyDie");
    ASSERT_GE(kills.size(), 2u);
    EXPECT_EQ(kills.back()["args"][0]["obj"], "Warlord") << "the level ends with the boss's death";
    EXPECT_EQ(storedPrefs().value("ChapterIndex", -1), 1);
    // The game pauses a second after the boss falls.
    const std::vector<json> pauses = raised(lines, "onPause");
    ASSERT_FALSE(pauses.empty());
    EXPECT_EQ(pauses.back()["args"], json::array({true}));
    EXPECT_NEAR(pauses.back()["t"].get<double>() - kills.back()["t"].get<double>(), 1.0, 0.02);
}

TEST_F(LevelTest, KillsDropExperienceThatLevelsThePlayerUpAndEachLevelUpOpensAChoiceOfItsOwn) {
    // A rifleman who outlasts the waves and kills fast, so the kills go on and level 2 comes
    // before the first recruit offer.
    assets({{"SquadCards/Rifleman.json", {{"stats", {{"MaxHP", 5000}, {"Damage", 66}}}}}});
    play(120.0, false, 2);
    const std::vector<json> lines = trace();
    std::vector<std::string> flow;  // the level-ups and choices, in order
    std::vector<float> ratiosInLevel1;
    bool paused = false;
    bool creditedInAPause = false;
    for (const json& l : lines) {
        const std::string ev = l.value("ev", "");
        if (ev == "onPause") paused = l["args"][0].get<bool>();
        if (ev == "onExpRatio" && paused && l["args"][0].get<float>() > 0.0f) creditedInAPause = true;
        if (ev == "onExpRatio" && !flow.empty() && flow.size() < 6) ratiosInLevel1.push_back(l["args"][0].get<float>());
        if (flow.empty() && ev != "onPlayerLevelUp") continue;  // the test's own unpausing at the start
        if (ev == "onUpgradeSelected") flow.push_back(ev);
        else if (ev == "onPlayerLevelUp" || ev == "onUpgradeRequest" || ev == "onPause") flow.push_back(ev + l["args"].dump());
    }
    // Level 1, announced half a second in, opens the first choice; six pickups later level 2
    // opens the next.
    EXPECT_THAT(flow, testing::ElementsAre("onPlayerLevelUp[1]", "onPause[true]", "onUpgradeRequest[]", "onUpgradeSelected",
                                           "onPause[false]", "onPlayerLevelUp[2]", "onPause[true]", "onUpgradeRequest[]",
                                           "onUpgradeSelected", "onPause[false]"));
    // Five credits fill most of level 1, one at a time; the sixth is the level-up.
    ASSERT_EQ(ratiosInLevel1.size(), 5u) << testing::PrintToString(ratiosInLevel1);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(ratiosInLevel1[i], static_cast<float>(i + 1) / 5.4365635f, 1e-5f);
    EXPECT_FALSE(creditedInAPause) << "experience that arrives during a choice waits for it to close";
    EXPECT_GE(raised(lines, "onEnemyDie").size(), raised(lines, "onCollectablePick").size()) << "a pickup per kill at most";
    EXPECT_EQ(raised(lines, "onUpgradeInfosReady").at(0)["args"][0].size(), 3u) << "three offers a choice";
    // The snapshots follow the player's level.
    int highest = 0;
    for (const json& l : lines)
        if (l.contains("snapshot") && !l["snapshot"]["player"].is_null())
            highest = std::max(highest, l["snapshot"]["player"]["level"].get<int>());
    EXPECT_EQ(highest, 2);
}

}  // namespace
