// The level reports as the program sends them, headless at its fixed frame step: kept by the
// publisher kit, appended to reports.ndjson in the data folder and written to the trace, in
// order with the level's scene load and its end; and the music each level load starts.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/publisher/publisher.h"
#include "engine/render/camera.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/music_manager.h"
#include "game/core/scene_changer.h"
#include "game/core/scene_index.h"
#include "tests/app/choice_taker.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using engine::LevelReport;
using json = nlohmann::ordered_json;

namespace {

class LevelReportsTest : public testing::Test {
protected:
    void SetUp() override {
        options.headless = true;
        options.frames = 100000;
        options.dataDir = (dir / "data").string();
        options.traceFile = (dir / "trace.ndjson").string();
        options.printSceneLoads = false;
        options.seed = 7;
    }

    // One frame, after which the player answers the upgrade panel if it is waiting for a choice.
    bool frame(GameApp& app) {
        const bool running = app.frame();
        player.afterFrame(app);
        return running;
    }
    // Runs until the game scene has loaded `times` times since the app started. The pause flag
    // outlives levels (an earlier test's lost level left it set); the level's first upgrade
    // choice clears it, as this does in its place.
    void runUntilLevel(GameApp& app, int times) {
        for (int i = 0; i < 600 && gameLoads < times; ++i) {
            const bool wasInGame = app.engine().scenes().active().name() == "Game";
            ASSERT_TRUE(frame(app));
            if (!wasInGame && app.engine().scenes().active().name() == "Game") {
                ++gameLoads;
                EventManager::Fire_onPause(false);
            }
        }
        ASSERT_EQ(gameLoads, times);
    }
    void runFor(GameApp& app, double seconds) {
        const double until = app.engine().time().time() + seconds;
        while (app.engine().time().time() < until) ASSERT_TRUE(frame(app));
    }

    std::vector<json> trace() const {
        std::vector<json> lines;
        std::ifstream in(options.traceFile);
        for (std::string text; std::getline(in, text);) lines.push_back(json::parse(text));
        return lines;
    }
    // The trace's scene loads of the game, events named `event`, reports and error lines, in
    // the trace's order, each as a short tag: "Game", "ev onLevelCompleted [false]",
    // "level_start 1", "level_end false 0.0", "error publisher: ...".
    std::vector<std::string> story(const std::vector<std::string>& events = {"onLevelCompleted"}) const {
        std::vector<std::string> out;
        for (const json& l : trace()) {
            if (l.value("scene", "") == "Game") out.push_back("Game");
            if (l.contains("ev") && std::find(events.begin(), events.end(), l["ev"]) != events.end())
                out.push_back("ev " + l["ev"].get<std::string>() + " " + l["args"].dump());
            if (l.value("report", "") == "level_start") out.push_back("level_start " + l["level"].dump());
            if (l.value("report", "") == "level_end")
                out.push_back("level_end " + l["success"].dump() + " " + l["score"].dump());
            if (l.value("level", json()) == "error") out.push_back("error " + l["log"].get<std::string>());
        }
        return out;
    }
    // The data folder's report lines, without their wall-clock time.
    std::vector<json> savedReports() const {
        std::vector<json> lines;
        std::ifstream in(dir / "data" / "reports.ndjson");
        for (std::string text; std::getline(in, text);) {
            json line = json::parse(text);
            EXPECT_TRUE(line.contains("time")) << text;
            line.erase("time");
            lines.push_back(std::move(line));
        }
        return lines;
    }
    static std::vector<std::string> kept(const engine::Publisher& publisher) {
        std::vector<std::string> out;
        for (const LevelReport& r : publisher.reports())
            out.push_back(r.kind == LevelReport::Kind::Start ? fmt::format("level_start {}", r.level)
                                                             : fmt::format("level_end {} {}", r.success, r.score));
        return out;
    }
    // The sources of the level's music manager.
    static std::vector<const engine::AudioSource*> musicSources(GameApp& app) {
        std::vector<const engine::AudioSource*> out;
        const engine::SceneObject* music = app.engine().scenes().active().find("MusicManager");
        if (!music) return out;
        for (const auto& c : music->components())
            if (auto* s = dynamic_cast<const engine::AudioSource*>(c.get())) out.push_back(s);
        return out;
    }

    testsupport::TempDir dir{"ringsquad-reports"};
    AppOptions options;
    int gameLoads = 0;
    apptest::ChoiceTaker player;
};

const json kStart1 = {{"report", "level_start"}, {"level", 1}};
const json kStart2 = {{"report", "level_start"}, {"level", 2}};
const json kLost = {{"report", "level_end"}, {"success", false}, {"score", 0.0}};
const json kWon = {{"report", "level_end"}, {"success", true}, {"score", 0.0}};

TEST_F(LevelReportsTest, AFreshStartReportsLevelOneAndASquadThatFallsEndsItLost) {
    {
        GameApp app(options);
        runUntilLevel(app, 1);
        EXPECT_THAT(kept(app.publisher()), testing::ElementsAre("level_start 1")) << "on the level's first frame";
        // Nobody steers: the wave overruns the squad where it stands.
        for (int i = 0; i < 300 * 60 && !GameManager::isFinished(); ++i) ASSERT_TRUE(frame(app));
        ASSERT_TRUE(GameManager::isFinished());
        runFor(app, 2.0);
        EXPECT_THAT(kept(app.publisher()), testing::ElementsAre("level_start 1", "level_end false 0"));
    }
    EXPECT_THAT(story(), testing::ElementsAre("Game", "level_start 1", "ev onLevelCompleted [false]", "level_end false 0.0"));
    EXPECT_THAT(savedReports(), testing::ElementsAre(kStart1, kLost));

    // The start report in the frame the level loaded, the end in the frame it ended.
    const std::vector<json> lines = trace();
    auto first = [&](auto&& is) { return *std::find_if(lines.begin(), lines.end(), is); };
    const json loaded = first([](const json& l) { return l.value("scene", "") == "Game"; });
    const json start = first([](const json& l) { return l.value("report", "") == "level_start"; });
    const json ended = first([](const json& l) { return l.value("ev", "") == "onLevelCompleted"; });
    const json end = first([](const json& l) { return l.value("report", "") == "level_end"; });
    EXPECT_EQ(start["f"], loaded["f"]);
    EXPECT_EQ(end["f"], ended["f"]);
    EXPECT_EQ(start.size(), 5u) << start.dump();
    EXPECT_EQ(end.size(), 6u) << end.dump();
}

TEST_F(LevelReportsTest, AWonLevelEndsWonAndTheNextLevelReportsTheNextChapter) {
    {
        GameApp app(options);
        runUntilLevel(app, 1);
        runFor(app, 1.0);
        // What the boss's death raises; the chapter manager stores the next chapter on it.
        EventManager::Fire_onLevelCompleted(true);
        runFor(app, 1.0);
        SceneChanger::ChangeScene(SceneIndex::Game);  // the result panel's button
        runUntilLevel(app, 2);
        runFor(app, 0.5);
        EXPECT_THAT(kept(app.publisher()), testing::ElementsAre("level_start 1", "level_end true 0", "level_start 2"));
    }
    EXPECT_THAT(story(), testing::ElementsAre("Game", "level_start 1", "ev onLevelCompleted [true]", "level_end true 0.0",
                                              "Game", "level_start 2"));
    EXPECT_THAT(savedReports(), testing::ElementsAre(kStart1, kWon, kStart2));

    // A later run adds its reports after these, and plays the second chapter, not won yet.
    const std::vector<json> before = savedReports();
    {
        gameLoads = 0;
        GameApp app(options);
        runUntilLevel(app, 1);
        EXPECT_THAT(kept(app.publisher()), testing::ElementsAre("level_start 2"));
    }
    const std::vector<json> after = savedReports();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(std::vector<json>(after.begin(), after.begin() + 3), before);
    EXPECT_EQ(after[3], kStart2);
}

TEST_F(LevelReportsTest, ALevelLeftBeforeItEndsSendsNoEndReportAndEachLoadStartsTheMusicOnce) {
    GameApp app(options);
    runUntilLevel(app, 1);
    std::vector<const engine::AudioSource*> sources = musicSources(app);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_TRUE(sources[0]->isPlaying());
    EXPECT_EQ(sources[0]->clip()->name(), "music");
    const engine::SceneObject* music = app.engine().scenes().active().find("MusicManager");
    ASSERT_NE(music->parent(), nullptr);
    EXPECT_NE(music->parent()->getComponent<engine::Camera>(), nullptr) << "it stands on the camera, with the ears";

    runFor(app, 1.0);
    SceneChanger::ChangeScene(SceneIndex::Game);
    runUntilLevel(app, 2);
    sources = musicSources(app);
    ASSERT_EQ(sources.size(), 1u) << "the new level's own music";
    EXPECT_TRUE(sources[0]->isPlaying());
    EXPECT_LT(sources[0]->time(), 0.1f) << "from its start";
    EXPECT_THAT(kept(app.publisher()), testing::ElementsAre("level_start 1", "level_start 1"));
    EXPECT_THAT(story(), testing::ElementsAre("Game", "level_start 1", "Game", "level_start 1"));
}

TEST_F(LevelReportsTest, AReportFileThatCannotBeWrittenIsLoggedAndTheGamePlaysOn) {
    // A folder where the file should be: start-up finds the data folder writable, the reports
    // then fail.
    fs::create_directories(dir / "data" / "reports.ndjson");
    engine::log::setConsoleLevel(spdlog::level::off);
    {
        GameApp app(options);
        runUntilLevel(app, 1);
        runFor(app, 1.0);
        EventManager::Fire_onLevelCompleted(true);
        runFor(app, 1.0);
        EXPECT_THAT(kept(app.publisher()), testing::ElementsAre("level_start 1", "level_end true 0"));
    }
    engine::log::setConsoleLevel(spdlog::level::trace);
    const std::string file = (dir / "data" / "reports.ndjson").string();
    const std::string cannot = "error publisher: {} report not saved: cannot open " + file + ": Is a directory";
    EXPECT_THAT(story(), testing::ElementsAre("Game", fmt::format(fmt::runtime(cannot), "level_start"), "level_start 1",
                                              "ev onLevelCompleted [true]",
                                              fmt::format(fmt::runtime(cannot), "level_end"), "level_end true 0.0"));
    // The won chapter is saved all the same.
    std::ifstream prefs(dir / "data" / "prefs.json");
    ASSERT_TRUE(prefs);
    EXPECT_EQ(json::parse(prefs).value("ChapterIndex", -1), 1);
}

}  // namespace
