// The trace as the program writes it, read back the way tools read it. The program runs in
// this process through GameApp, the same code path as the binary minus its command line.

#include "app/trace.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "engine/core/log.h"
#include "game/core/event_manager.h"
#include "game/core/scene_changer.h"
#include "game/core/scene_index.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

using json = nlohmann::ordered_json;
using testing::ElementsAre;

namespace {

class TraceTest : public testing::Test {
protected:
    void SetUp() override {
        options.headless = true;
        options.frames = 100000;
        options.traceFile = (dir / "trace.ndjson").string();
        options.dataDir = (dir / "data").string();
        options.printSceneLoads = false;
        // The warnings these tests write on purpose belong in the trace, not on the console.
        engine::log::setConsoleLevel(spdlog::level::off);
    }
    void TearDown() override { engine::log::setConsoleLevel(spdlog::level::trace); }

    static void runUntil(GameApp& app, double seconds) {
        while (app.engine().time().time() < seconds) ASSERT_TRUE(app.frame());
    }
    static void runUntilInGame(GameApp& app) {
        for (int i = 0; i < 60 && app.engine().scenes().active().name() != "Game"; ++i) app.frame();
        ASSERT_EQ(app.engine().scenes().active().name(), "Game");
    }

    std::vector<json> readTrace() const {
        std::vector<json> lines;
        std::ifstream in(options.traceFile);
        for (std::string text; std::getline(in, text);) {
            json line = json::parse(text, nullptr, false);
            EXPECT_TRUE(line.is_object()) << text;
            lines.push_back(std::move(line));
        }
        return lines;
    }
    static std::vector<json> withKey(const std::vector<json>& lines, const char* key) {
        std::vector<json> out;
        for (const json& l : lines)
            if (l.contains(key)) out.push_back(l);
        return out;
    }

    testsupport::TempDir dir{"ringsquad-trace"};
    AppOptions options;
};

TEST_F(TraceTest, ReloadingTheLevelKeepsTheSameSceneChanger) {
    std::uint64_t reloadFrame = 0;
    {
        GameApp app(options);
        runUntilInGame(app);
        runUntil(app, 1.5);  // a snapshot of the first level
        reloadFrame = app.engine().time().frameCount();
        SceneChanger::ChangeScene(SceneIndex::Game);
        runUntil(app, 4.0);
    }
    const std::vector<json> lines = readTrace();

    std::vector<std::string> scenes;
    for (const json& l : withKey(lines, "scene")) scenes.push_back(l["scene"]);
    EXPECT_THAT(scenes, ElementsAre("Intro", "Transition", "Game", "Transition", "Game"));

    json before, after;
    for (const json& l : withKey(lines, "snapshot")) (l["f"].get<std::uint64_t>() < reloadFrame ? before : after) = l["snapshot"];
    ASSERT_FALSE(before.is_null());
    ASSERT_FALSE(after.is_null());
    ASSERT_EQ(before["kept"].size(), 1u) << before.dump();
    EXPECT_EQ(before["kept"][0]["obj"], "SceneChanger");
    EXPECT_EQ(after["kept"], before["kept"]);
    EXPECT_EQ(after["scenes"], json::array({"Game"}));
}

TEST_F(TraceTest, EveryLineIsAStampedObjectOfOneKind) {
    double gameLoadedAt = 0.0;
    std::uint64_t pauseFrame = 0;
    {
        GameApp app(options);
        runUntilInGame(app);
        gameLoadedAt = app.engine().time().time();
        app.frame();
        pauseFrame = app.engine().time().frameCount();
        EventManager::Fire_onPause(true);
        engine::log::warn("squad lost its leader at wave {}", 3);
        engine::log::info("wave {} spawned", 4);
        runUntil(app, 2.5);
        EventManager::Fire_onPause(false);
    }
    const std::vector<json> lines = readTrace();
    ASSERT_FALSE(lines.empty());

    for (const json& l : lines) {
        SCOPED_TRACE(l.dump());
        ASSERT_GE(l.size(), 4u);
        auto key = l.begin();
        EXPECT_EQ(key.key(), "f");
        EXPECT_EQ((++key).key(), "t");
        EXPECT_EQ((++key).key(), "lt");
        int kinds = 0;
        for (const char* kind : {"ev", "scene", "log", "snapshot", "report"}) kinds += l.contains(kind);
        EXPECT_EQ(kinds, 1);
    }

    const std::vector<json> scenes = withKey(lines, "scene");
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_TRUE(scenes[0]["lt"].is_null());
    EXPECT_TRUE(scenes[1]["lt"].is_null());
    EXPECT_EQ(scenes[2]["lt"], 0.0);
    EXPECT_EQ(scenes[2]["index"], static_cast<int>(SceneIndex::Game));

    // The level's own raises (its first member, the experience meter's first report and, half a
    // second in, level 1's announcement, which opens the first upgrade choice) among the test's two.
    std::vector<json> events = withKey(lines, "ev");
    std::vector<std::string> names;
    for (const json& e : events) names.push_back(e["ev"]);
    ASSERT_THAT(names, ElementsAre("onHeroSpawned", "onExpRatio", "onPause", "onPlayerLevelUp", "onPause", "onUpgradeRequest",
                                   "onUpgradeInfosReady", "onPause"));
    EXPECT_EQ(events[3]["args"], json::array({1}));
    EXPECT_NEAR(events[3]["lt"].get<double>(), 0.5, 2 * GameApp::kHeadlessFrame);
    events = {events[2], events[7]};
    EXPECT_EQ(events[0]["args"], json::array({true}));
    EXPECT_EQ(events[0]["f"], pauseFrame);
    EXPECT_NEAR(events[0]["lt"].get<double>(), events[0]["t"].get<double>() - gameLoadedAt, 1e-9);
    EXPECT_EQ(events[1]["args"], json::array({false}));

    // Warnings and above only.
    const std::vector<json> logs = withKey(lines, "log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["log"], "squad lost its leader at wave 3");

    // One snapshot per second of game time, seeing the pause.
    const std::vector<json> snapshots = withKey(lines, "snapshot");
    ASSERT_EQ(snapshots.size(), 2u);
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
        EXPECT_NEAR(snapshots[i]["t"].get<double>(), i + 1.0, GameApp::kHeadlessFrame);
        EXPECT_EQ(snapshots[i]["snapshot"]["isPaused"], true);
        EXPECT_EQ(snapshots[i]["snapshot"]["isFinished"], false);
        // The last field: the player's level and experience, none of it gathered yet.
        EXPECT_EQ(std::prev(snapshots[i]["snapshot"].end()).key(), "player");
        EXPECT_EQ(snapshots[i]["snapshot"]["player"], json({{"level", 1}, {"expRatio", 0.0}}));
    }
}

// The trace opens once start-up has succeeded; what the window and the sound said while they
// opened is still in it, first, stamped as before the first frame.
TEST_F(TraceTest, WhatStartUpWarnedOfIsTracedFirst) {
    options.headless = false;
    options.frames = 2;
    {
        const testsupport::ScopedEnv noVideo("SDL_VIDEODRIVER", "none-such");  // no window: on headless, saying so
        GameApp app(options);
        EXPECT_EQ(app.run(), 0);
    }

    const std::vector<json> lines = readTrace();
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines[0]["log"].get<std::string>(), testing::StartsWith("no window: "));
    EXPECT_EQ(lines[0]["level"], "warning");
    EXPECT_EQ(lines[0]["f"], 0);
}

}  // namespace
