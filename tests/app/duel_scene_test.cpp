// The duel debug scene as the program runs it: two sides built from the shipped cards fight
// until one is down, with health bars and damage numbers, and the trace tells each death.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "engine/core/scene.h"
#include "engine/ui/label.h"
#include "game/core/event_manager.h"
#include "game/ui/damage_text.h"
#include "game/ui/hp_bar.h"
#include "tests/support/temp_dir.h"

namespace {

template <class T>
int countLive(GameApp& app) {
    int n = 0;
    for (const auto& o : app.engine().scenes().active().objects())
        if (o->getComponent<T>() && o->activeInHierarchy() && !o->isDestroyed()) ++n;
    return n;
}

TEST(DuelScene, TwoSidesFromTheCardsFightUntilOneIsDownAndTheTraceTellsEveryDeath) {
    testsupport::TempDir dir{"ringsquad-duel"};
    AppOptions options;
    options.headless = true;
    options.scene = "duel";
    options.dataDir = (dir.path() / "data").string();
    options.traceFile = (dir.path() / "trace.ndjson").string();
    options.printSceneLoads = false;
    options.frames = 60 * 90;
    std::string banner;
    {
        GameApp app(options);
        ASSERT_TRUE(app.frame());
        // In play, whatever pause a test before this one in the same program left (the flag
        // outlives levels); the game manager hears it from its first frame on.
        EventManager::Fire_onPause(false);
        ASSERT_TRUE(app.frame());
        EXPECT_EQ(countLive<HPBar>(app), 7) << "six members and the boss";
        int mostNumbers = 0;
        for (int f = 0; f < 60 * 60 && app.frame(); ++f) mostNumbers = std::max(mostNumbers, countLive<DamageText>(app));
        EXPECT_GT(mostNumbers, 3) << "hits show their numbers";
        banner = app.engine().scenes().active().find("Result")->getComponent<engine::Label>()->text();
    }

    std::map<std::string, int> raised;
    std::ifstream trace(options.traceFile);
    for (std::string line; std::getline(trace, line);) {
        const auto j = nlohmann::json::parse(line);
        EXPECT_FALSE(j.contains("log")) << line;
        if (j.contains("ev")) ++raised[j["ev"].get<std::string>()];
    }
    EXPECT_EQ(raised["onHeroSpawned"], 6);
    EXPECT_EQ(raised["onBossSpawned"], 1);
    const bool squadDown = raised["onSquadDie"] == 6;
    const bool enemiesDown = raised["onEnemyDie"] == 9;
    EXPECT_NE(squadDown, enemiesDown) << "one side is down, and only one";
    EXPECT_EQ(banner, squadDown ? "ENEMIES WIN" : "SQUAD WINS");
}

}  // namespace
