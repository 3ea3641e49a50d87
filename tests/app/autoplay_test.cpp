// The bot playing the program, headless and seeded: it plays a level to its result and presses
// the result's button, however hastily it taps each choice is taken once, and it keeps its
// fingers out of the pause button's corner. (The same seed playing the same trace again, from
// the command line, is in headless_test.cpp.)

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/progression/chapter_manager.h"
#include "game/ui/pause_menu.h"
#include "tests/app/fresh_catalogues.h"
#include "tests/app/trace_lines.h"
#include "tests/support/asset_copy.h"
#include "tests/support/temp_dir.h"

using json = nlohmann::json;
using apptest::raised;

namespace {

class AutoplayTest : public testing::Test {
protected:
    AutoplayTest() { testsupport::copyAssets(dir / "assets", testsupport::shortLevel()); }

    struct Run {
        std::vector<json> trace;
        std::vector<engine::Input::PointerEvent> fingers;
        int gameLoads = 0;
        bool menuOpened = false;
        glm::vec2 pauseMin{0.0f}, pauseMax{0.0f};  // the pause button on screen
    };

    // Plays with a bot of `habits` until the result's button has reloaded the level (or two
    // minutes of game time). `duringLevel` runs once a frame while the first level plays.
    Run play(const std::string& name, AutoplayHabits habits, const std::function<void(double)>& duringLevel = {}) {
        AppOptions options;
        options.headless = true;
        options.seconds = 120.0;
        options.seed = 11;
        options.assetsDir = (dir / "assets").string();
        options.dataDir = (dir / name / "data").string();
        options.traceFile = (dir / (name + ".ndjson")).string();
        options.printSceneLoads = false;
        Run run;
        {
            GameApp app(options);
            Autoplay bot(app.engine(), app.input(), options.seed, habits);
            auto onLoaded = [&run](const engine::Scene& scene) { run.gameLoads += scene.name() == "Game"; };
            app.engine().scenes().loaded.add(engine::Delegate<const engine::Scene&>::of(&onLoaded));
            auto onFinger = [&run](const engine::Input::PointerEvent& e) { run.fingers.push_back(e); };
            app.input().pointerEvents.add(engine::Delegate<const engine::Input::PointerEvent&>::of(&onFinger));
            double levelStart = -1.0;
            while (run.gameLoads < 2 && app.frame()) {
                if (run.gameLoads == 1 && levelStart < 0.0) levelStart = app.engine().time().time();
                if (run.gameLoads == 1 && duringLevel) duringLevel(app.engine().time().time() - levelStart);
                bot.afterFrame();
                if (run.gameLoads != 1) continue;
                if (engine::SceneObject* canvas = app.engine().scenes().active().find("PauseCanvas")) {
                    const PauseMenu& menu = *canvas->getComponent<PauseMenu>();
                    run.menuOpened = run.menuOpened || menu.isOpen();
                    const engine::ScreenRect r = menu.pauseButton->object().getComponent<engine::RectTransform>()->screenRect();
                    run.pauseMin = r.min();
                    run.pauseMax = r.max();
                }
            }
            app.input().pointerEvents.remove(engine::Delegate<const engine::Input::PointerEvent&>::of(&onFinger));
            app.engine().scenes().loaded.remove(engine::Delegate<const engine::Scene&>::of(&onLoaded));
        }
        run.trace = apptest::traceLines(options.traceFile);
        return run;
    }

    apptest::FreshCatalogues catalogues;
    testsupport::TempDir dir{"ringsquad-autoplay"};
};

TEST_F(AutoplayTest, PlaysALevelToItsResultAndPressesItsButton) {
    const Run first = play("first", {});
    ASSERT_EQ(first.gameLoads, 2) << "the result's button reloads the game";
    const std::vector<json> ends = raised(first.trace, "onLevelCompleted");
    ASSERT_THAT(ends, testing::SizeIs(1));
    EXPECT_EQ(ends[0]["args"], json::array({true}));
    EXPECT_THAT(raised(first.trace, "onBossSpawned"), testing::SizeIs(1));

    // The thumb steered: the squad walked away from where it started.
    float farthest = 0.0f;
    for (const json& l : first.trace)
        if (l.contains("snapshot"))
            for (const json& member : l["snapshot"]["squad"])
                farthest = std::max(farthest, std::hypot(member["x"].get<float>(), member["z"].get<float>()));
    EXPECT_GT(farthest, 3.0f);
    EXPECT_FALSE(first.menuOpened);
}

TEST_F(AutoplayTest, HastyTapsTakeEveryChoiceOnceAndTheResultReloadsOnce) {
    // Every choice tapped while it springs in and then twice, the result pressed twice; besides
    // the level's own, level-ups and recruit pickups come as the game raises them, each a second
    // into the play after the last choice.
    // The boss is held back until the last of them is raised, so that however soon a course of
    // play reaches the kill target, the level is still on when they come.
    const AutoplayHabits hasty{1.0f, 1.0f, 1.0f};
    int raisedChoices = 0;
    double playingSince = 0.0;
    int killTarget = 0;
    const Run run = play("hasty", hasty, [&](double levelTime) {
        if (killTarget == 0) killTarget = std::exchange(ChapterManager::EnemeyCount, std::numeric_limits<int>::max());
        if (GameManager::isPaused()) playingSince = levelTime;
        if (raisedChoices >= 4 || GameManager::isFinished() || levelTime < playingSince + 1.0) return;
        if (raisedChoices % 2 == 0) EventManager::Fire_onPlayerLevelUp(raisedChoices + 1);
        else EventManager::Fire_onGetNewSquad();
        if (++raisedChoices == 4) ChapterManager::EnemeyCount = killTarget;
    });
    ASSERT_EQ(raisedChoices, 4);
    EXPECT_EQ(run.gameLoads, 2) << "two presses of the result, one reload";
    // Each choice opened (the level's own first one among them) was taken exactly once.
    const std::size_t upgradeChoices = raised(run.trace, "onUpgradeRequest").size();
    const std::size_t squadChoices = raised(run.trace, "onGetNewSquad").size();
    EXPECT_GE(upgradeChoices, 3u);
    EXPECT_GE(squadChoices, 2u);
    EXPECT_THAT(raised(run.trace, "onUpgradeSelected"), testing::SizeIs(upgradeChoices));
    EXPECT_THAT(raised(run.trace, "onNewSquadSelected"), testing::SizeIs(squadChoices));
    // Every choice lifted its pause, and no upgrade was taken before its card had sprung in (the
    // card at place k rests (k + 1) x 0.3 + 0.2 seconds after the panel opened), however early the
    // finger tapped it.
    int open = 0;
    double openedAt = 0.0;
    json offers;
    for (const json& l : run.trace) {
        const std::string event = l.value("ev", "");
        if (event == "onPause") {
            open = l["args"][0] == true ? open + 1 : 0;
            if (open == 1) openedAt = l["t"];
        }
        if (event == "onUpgradeInfosReady") offers = l["args"][0];
        if (event != "onUpgradeSelected") continue;
        for (std::size_t k = 0; k < offers.size(); ++k) {
            if (offers[k]["upgrade"] == l["args"][0]["upgrade"]) {
                EXPECT_GE(l["t"].get<double>() - openedAt, 0.3 * static_cast<double>(k + 1) + 0.2 - 1e-6) << "card " << k;
            }
        }
    }
    EXPECT_LE(open, 1) << "only the level's end leaves the game paused";
    int earlyTaps = 0;
    for (const engine::Input::PointerEvent& e : run.fingers)
        earlyTaps += e.id == Autoplay::kTapFinger && e.phase == engine::Input::PointerEvent::Phase::Down;
    EXPECT_GE(earlyTaps, static_cast<int>(3 * (upgradeChoices + squadChoices))) << "an early tap and a double tap at every choice";
    EXPECT_THAT(raised(run.trace, "onLevelCompleted"), testing::SizeIs(1));

    // No finger came near the pause button, and so its menu never opened.
    EXPECT_FALSE(run.menuOpened);
    ASSERT_GT(run.pauseMax.x, run.pauseMin.x);
    for (const engine::Input::PointerEvent& e : run.fingers) {
        const bool onPause = e.position.x >= run.pauseMin.x && e.position.x <= run.pauseMax.x &&
                             e.position.y >= run.pauseMin.y && e.position.y <= run.pauseMax.y;
        EXPECT_FALSE(onPause) << "finger " << e.id << " at " << e.position.x << ", " << e.position.y;
    }
}

TEST_F(AutoplayTest, ResumesThePauseMenuThatTheWindowLosingFocusOpened) {
    bool turnedAway = false;
    const Run run = play("focus", {}, [&turnedAway](double levelTime) {
        if (turnedAway || levelTime < 1.0) return;
        engine::Input::current()->windowFocusLost();
        turnedAway = true;
    });
    ASSERT_TRUE(turnedAway);
    EXPECT_TRUE(run.menuOpened);
    EXPECT_EQ(run.gameLoads, 2) << "play went on to the result";
    EXPECT_THAT(raised(run.trace, "onLevelCompleted"), testing::SizeIs(1));
}

}  // namespace
