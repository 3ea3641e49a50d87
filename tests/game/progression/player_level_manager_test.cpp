// Experience and player level on the manual clock: the pickups each level needs whatever the
// experience per pickup, the ratio reported after every check, the opening announcement of
// level 1, and pickups held through a pause and credited one level-up at a time.

#include "game/progression/player_level_manager.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/event.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/progression/float_value.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/resource_root.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class PlayerLevelTest : public testsupport::EngineTest {
protected:
    PlayerLevelTest() {
        // Pauses reach the flag through the game manager, as in the game; it hears them from its
        // first frame on.
        make("GameManager").addComponent<GameManager>();
        frame();
        EventManager::Fire_onPause(false);
        EventManager::onPlayerLevelUp.add(engine::Delegate<int>::of(&onLevelUp));
        EventManager::onExpRatio.add(engine::Delegate<float>::of(&onRatio));
    }
    ~PlayerLevelTest() override {
        EventManager::Fire_onPause(false);
        EventManager::onPlayerLevelUp.clear();
        EventManager::onExpRatio.clear();
        EventManager::onCollectablePick.clear();
        EventManager::onPause.clear();
    }

    // A manager as the scene builder authors one, its experience per pickup a file of the
    // test's Values folder, read as the game reads it.
    PlayerLevelManager& manager(const std::string& expPerEnemy = "1") {
        fs::create_directories(temp / "Values");
        std::ofstream(temp / "Values" / "expPerEnemy.json") << fmt::format(R"({{"value": {}}})", expPerEnemy);
        values.push_back(engine::Resources::loadAll<FloatValue>("Values"));
        engine::SceneObject& o = make("PlayerLevelManager");
        o.setActive(false);
        auto& m = o.addComponent<PlayerLevelManager>();
        m.expPerEnemy = values.back().front().get();
        o.setActive(true);
        return m;
    }
    // A manager past its opening announcement, with nothing heard yet.
    PlayerLevelManager& running(const std::string& expPerEnemy = "1") {
        PlayerLevelManager& m = manager(expPerEnemy);
        frames(40);  // over half a second
        levels.clear();
        ratios.clear();
        return m;
    }

    static void pick(CollectableType type = CollectableType::Exp) { EventManager::Fire_onCollectablePick(type); }
    static void pause(bool paused) { EventManager::Fire_onPause(paused); }
    // Stands in for the upgrade panel: every level-up opens the choice, which pauses the game
    // before the level-up's raise returns.
    void openChoiceOnLevelUp() {
        panel = [](int) { EventManager::Fire_onPause(true); };
        EventManager::onPlayerLevelUp.add(engine::Delegate<int>::of(&panel));
    }

    testsupport::TempDir temp{"ringsquad-playerlevel"};
    testsupport::ScopedResourceRoot root{temp.path()};
    std::vector<std::vector<std::unique_ptr<FloatValue>>> values;
    std::vector<int> levels;
    std::vector<float> ratios;
    std::function<void(int)> onLevelUp = [this](int level) { levels.push_back(level); };
    std::function<void(float)> onRatio = [this](float ratio) { ratios.push_back(ratio); };
    std::function<void(int)> panel;
};

TEST_F(PlayerLevelTest, LevelOneIsAnnouncedOnceHalfASecondAfterTheFirstFrameOfEveryLevel) {
    PlayerLevelManager::PlayerLevel = 4;  // what the last level reached
    PlayerLevelManager& first = manager();
    EXPECT_EQ(PlayerLevelManager::PlayerLevel, 1) << "set at creation";
    frame();  // the first frame: the first check reports nothing gathered
    EXPECT_THAT(ratios, ElementsAre(0.0f));
    EXPECT_FLOAT_EQ(first.maxExpOfLevel, 2.0f * std::exp(1.0f));
    frames(31);  // 31 frames of 1/64 s: not yet half a second
    EXPECT_THAT(levels, IsEmpty());
    frame();
    EXPECT_THAT(levels, ElementsAre(1));
    frames(100);
    EXPECT_THAT(levels, ElementsAre(1));

    // The next level: a new manager, level 1 again, announced again.
    first.object().destroy();
    pick();
    frame();
    EXPECT_THAT(ratios, ElementsAre(0.0f)) << "a destroyed manager credits nothing";
    PlayerLevelManager::PlayerLevel = 3;
    manager();
    EXPECT_EQ(PlayerLevelManager::PlayerLevel, 1);
    frames(33);
    EXPECT_THAT(levels, ElementsAre(1, 1));
}

TEST_F(PlayerLevelTest, FivePickupsFillMostOfLevelOneAndTheSixthRaisesLevelTwoLosingTheOvershoot) {
    PlayerLevelManager& m = running();
    for (int i = 0; i < 5; ++i) pick();
    ASSERT_EQ(ratios.size(), 5u);
    EXPECT_NEAR(ratios.back(), 5.0f / 5.4365635f, 1e-6f);
    EXPECT_NEAR(ratios.back(), 0.92f, 0.005f);
    EXPECT_THAT(levels, IsEmpty());

    pick();  // 6 is past the threshold of 5.44 by 0.56, which is dropped
    EXPECT_THAT(levels, ElementsAre(2));
    EXPECT_EQ(PlayerLevelManager::PlayerLevel, 2);
    EXPECT_EQ(ratios.back(), 0.0f);
    EXPECT_EQ(m.currentExp, 0.0f);
    EXPECT_FLOAT_EQ(m.maxExpOfLevel, 2.0f * std::exp(2.0f));
    EXPECT_EQ(ratios.size(), 6u) << "one report per check";
}

TEST_F(PlayerLevelTest, EachLevelNeedsTheSamePickupsWhateverTheExperiencePerPickup) {
    for (const char* expPerEnemy : {"1", "10"}) {
        SCOPED_TRACE(expPerEnemy);
        PlayerLevelManager& m = running(expPerEnemy);
        std::vector<int> pickupsPerLevel;
        int sinceLast = 0;
        while (pickupsPerLevel.size() < 5) {
            pick();
            ++sinceLast;
            if (levels.size() > pickupsPerLevel.size()) {
                pickupsPerLevel.push_back(sinceLast);
                sinceLast = 0;
            }
        }
        EXPECT_THAT(pickupsPerLevel, ElementsAre(6, 15, 41, 110, 297));
        EXPECT_THAT(levels, ElementsAre(2, 3, 4, 5, 6)) << "one level at a time";
        m.object().destroy();
        frame();
    }
}

TEST_F(PlayerLevelTest, AMoneyPickupChangesNothingAndRaisesNothing) {
    PlayerLevelManager& m = running();
    pick();
    ratios.clear();
    pick(CollectableType::Money);
    frames(10);
    EXPECT_THAT(ratios, IsEmpty());
    EXPECT_THAT(levels, IsEmpty());
    EXPECT_EQ(m.currentExp, 1.0f);
}

TEST_F(PlayerLevelTest, PickupsDuringAPauseAreCreditedWithinATenthOfASecondAfterItAndNoneEarlier) {
    PlayerLevelManager& m = running();
    pause(true);
    for (int i = 0; i < 3; ++i) {
        pick();
        frames(3);  // each held by its own routine, looking at its own moments
    }
    frames(64);
    EXPECT_EQ(m.currentExp, 0.0f);
    EXPECT_THAT(ratios, IsEmpty());

    pause(false);
    int framesUntilAll = 0;
    while (m.currentExp < 3.0f && framesUntilAll < 64) {
        frame();
        ++framesUntilAll;
    }
    EXPECT_EQ(m.currentExp, 3.0f);
    // A look every 0.1 s of game time, each a wait counted from the frame after it began: the
    // last look of any held pickup is at most 0.1 s and a frame after the pause ended.
    EXPECT_LE(framesUntilAll * kFrame, 0.1f + 2 * kFrame);
    EXPECT_THAT(ratios, ElementsAre(1.0f / m.maxExpOfLevel, 2.0f / m.maxExpOfLevel, 3.0f / m.maxExpOfLevel));
    frames(64);
    EXPECT_EQ(m.currentExp, 3.0f) << "each held pickup is credited once";
}

TEST_F(PlayerLevelTest, AHeldCreditThatCompletesALevelKeepsTheOthersHeldUntilTheNextChoiceIsMade) {
    PlayerLevelManager& m = running();
    openChoiceOnLevelUp();
    for (int i = 0; i < 5; ++i) pick();
    pause(true);  // a choice is open
    for (int i = 0; i < 3; ++i) pick();
    frames(20);

    pause(false);  // chosen: the first credit completes level 1 and opens the next choice
    frames(20);
    EXPECT_THAT(levels, ElementsAre(2));
    EXPECT_TRUE(GameManager::isPaused());
    EXPECT_EQ(m.currentExp, 0.0f);
    frames(64);
    EXPECT_EQ(m.currentExp, 0.0f) << "the other two wait for that choice";

    pause(false);
    frames(20);
    EXPECT_THAT(levels, ElementsAre(2));
    EXPECT_EQ(m.currentExp, 2.0f);
    EXPECT_FALSE(GameManager::isPaused());
}

TEST_F(PlayerLevelTest, AnExperiencePerPickupThatMakesNoLevelsIsRefusedNamingItsFile) {
    for (const char* bad : {"0", "-1", "2e6"}) {
        SCOPED_TRACE(bad);
        const std::string message = testsupport::assetError([&] { manager(bad); });
        EXPECT_EQ(message, fmt::format("{}: field \"value\": must be more than 0 and at most 1000000 experience a pickup, not {}",
                                       (temp / "Values" / "expPerEnemy.json").string(), std::stof(bad)));
    }
    EXPECT_EQ(testsupport::assetError([&] { manager("0.5"); }), "(loaded)");
}

}  // namespace
