// The game as a whole: the authored scenes, the scene changer that switches them through the
// transition scene, the intro start-up and the game manager's two flags.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/scenes.h"
#include "engine/audio/clip_library.h"
#include "game/combat/agent.h"
#include "engine/physics/physics.h"
#include "game/core/event_manager.h"
#include "game/core/game_layers.h"
#include "game/core/game_manager.h"
#include "game/core/scene_changer.h"
#include "game/core/scene_index.h"
#include "game/ui/pause_menu.h"
#include "tests/game/core/clear_hub.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/resource_root.h"

using testing::ElementsAre;

namespace {

using gametest::clearHub;

// Handlers held by all the hub's events together.
std::size_t handlersHeld() {
    return EventManager::onBossSpawned.size() +
           EventManager::onEnemyGetDamage.size() +
           EventManager::onEnemyDie.size() +
           EventManager::onSquadDie.size() +
           EventManager::onHeroSpawned.size() +
           EventManager::onNewSquadSelected.size() +
           EventManager::onUpgradeInfosReady.size() +
           EventManager::onCameraShake.size() +
           EventManager::onTimeScaleChanged.size() +
           EventManager::onChestOpen.size() +
           EventManager::onCollectablePick.size() +
           EventManager::onChapterCompleteRatio.size() +
           EventManager::onLevelStarted.size() +
           EventManager::onLevelCompleted.size() +
           EventManager::onPause.size() +
           EventManager::onExpRatio.size() +
           EventManager::onPlayerLevelUp.size() +
           EventManager::onGetNewSquad.size() +
           EventManager::onUpgradeSelected.size() +
           EventManager::onUpgradeRequest.size();
}

std::vector<std::string> withoutRepeats(std::vector<std::string> names) {
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Notes which scene is on screen each time a frame is drawn, and what had been asked for by
// then: the frame's update and routines run before it is drawn.
class ScreenLog : public engine::System {
public:
    explicit ScreenLog(engine::Engine& engine) : engine_(engine) {}
    void render() override {
        shown.push_back(engine_.scenes().active().name());
        if (!engine_.scenes().loadPending()) settled.push_back(shown.back());
        if (!SceneChanger::instance) ++framesBeforeAChange;
    }
    void clear() {
        shown.clear();
        settled.clear();
        framesBeforeAChange = 0;
    }
    std::vector<std::string> shown;
    // The scenes drawn before the next one was asked for: however soon a load completes,
    // each of these was on screen.
    std::vector<std::string> settled;
    // Frames drawn before the first scene change was asked for.
    int framesBeforeAChange = 0;

private:
    engine::Engine& engine_;
};

class GameFlowTest : public testsupport::EngineTest {
protected:
    // The game scene reads the shipped cards.
    testsupport::ScopedResourceRoot root{std::filesystem::path(RINGSQUAD_ASSETS_DIR) / "Resources"};

    void SetUp() override {
        resetFlags();
        clearHub();
        registerScenes(engine.scenes(), clips);
        engine.addSystem(physics);
        GameLayers::define(physics);
        engine.addSystem(screen);
        engine.scenes().loaded.add(engine::Delegate<const engine::Scene&>::of<&GameFlowTest::onLoaded>(this));
    }
    void TearDown() override {
        engine.removeSystem(screen);
        clearHub();
        resetFlags();
    }

    // The flags are static; every test starts from their values at program start.
    void resetFlags() {
        engine::Scene scratch("Scratch", -1);
        GameManager& manager = scratch.create("GameManager").addComponent<GameManager>();
        manager.onPause(false);
        frame();  // its first frame clears isFinished
        clearHub();
    }

    void onLoaded(const engine::Scene& scene) {
        loads.push_back(scene.name());
        handlersAtLoad.push_back(handlersHeld());
    }

    // Runs frames until `scene` has loaded `times` times since the test began.
    testing::AssertionResult runUntilLoaded(const std::string& scene, int times) {
        for (int i = 0; i < 120; ++i) {
            if (std::count(loads.begin(), loads.end(), scene) >= times) return testing::AssertionSuccess();
            frame();
        }
        return testing::AssertionFailure() << scene << " did not load " << times
                                           << " times; loads so far: " << testing::PrintToString(loads);
    }

    int objectsNamed(const std::string& name) {
        int n = 0;
        auto countIn = [&](const engine::Scene& s) {
            for (const auto& o : s.objects())
                if (!o->isDestroyed() && o->name() == name) ++n;
        };
        for (const auto& s : engine.scenes().open()) countIn(*s);
        countIn(engine.scenes().persistent());
        return n;
    }

    // What of the running level listens to onPause: its game manager, its pause menu and every
    // fighter.
    std::size_t pauseListenersOfThisLevel() {
        std::size_t n = 0;
        for (const auto& o : engine.scenes().active().objects())
            if (!o->isDestroyed() &&
                (o->getComponent<GameManager>() || o->getComponent<PauseMenu>() || o->getComponent<Agent>()))
                ++n;
        return n;
    }

    template <class T>
    T* inActiveScene(const char* objectName) {
        engine::SceneObject* o = engine.scenes().active().find(objectName);
        return o ? o->getComponent<T>() : nullptr;
    }

    // The game scene plays nothing in these tests; its templates still find the sounds they name.
    inline static const engine::ClipLibrary clips = engine::ClipLibrary::standard();
    engine::Physics physics;
    ScreenLog screen{engine};
    std::vector<std::string> loads;
    std::vector<std::size_t> handlersAtLoad;
};

TEST_F(GameFlowTest, IntroStartUpReachesTheGameThroughTheTransition) {
    engine.scenes().load(static_cast<int>(SceneIndex::Intro));
    ASSERT_TRUE(runUntilLoaded("Game", 1));
    frame();

    EXPECT_THAT(loads, ElementsAre("Intro", "Transition", "Game"));
    EXPECT_THAT(withoutRepeats(screen.shown), ElementsAre("Intro", "Transition", "Game"));
    EXPECT_EQ(screen.framesBeforeAChange, 1) << "the intro asks for the game at the end of its first frame";
    ASSERT_EQ(engine.scenes().open().size(), 1u);
    EXPECT_NE(inActiveScene<EventManager>("EventManager"), nullptr);
    EXPECT_NE(inActiveScene<GameManager>("GameManager"), nullptr);
    EXPECT_EQ(objectsNamed("SceneChanger"), 1);
    // The game manager, the pause menu and the fighters of the first level listen, and the level can end.
    EXPECT_EQ(EventManager::onPause.size(), pauseListenersOfThisLevel());
    EventManager::Fire_onLevelCompleted(false);
    EXPECT_TRUE(GameManager::isFinished());
}

TEST_F(GameFlowTest, OldLevelsHandlersAreGoneBeforeTheNextLevelSubscribes) {
    engine.scenes().load(static_cast<int>(SceneIndex::Game));
    frame();
    const std::size_t endsHeard = EventManager::onLevelCompleted.size();
    const engine::Ref<EventManager> oldHub = inActiveScene<EventManager>("EventManager");
    ASSERT_TRUE(oldHub);
    // A component of this level that never unsubscribes.
    int staleCalls = 0;
    auto stale = [&](bool) { ++staleCalls; };
    EventManager::onPause.add(engine::Delegate<bool>::of(&stale));

    SceneChanger::ChangeScene(SceneIndex::Game);
    ASSERT_TRUE(runUntilLoaded("Game", 2));

    EXPECT_THAT(loads, ElementsAre("Game", "Transition", "Game"));
    // Emptied when the transition replaced the level; when the next level has finished its
    // creation steps, only the handlers of its own creation steps are there, as many as the
    // first level's had.
    ASSERT_EQ(handlersAtLoad.size(), 3u);
    EXPECT_GT(handlersAtLoad[0], 0u);
    EXPECT_EQ(handlersAtLoad[1], 0u);
    EXPECT_EQ(handlersAtLoad[2], handlersAtLoad[0]);
    EXPECT_EQ(EventManager::onCameraShake.size(), 1u);
    EXPECT_FALSE(oldHub);

    frame();
    EXPECT_EQ(EventManager::onPause.size(), pauseListenersOfThisLevel());
    EXPECT_EQ(EventManager::onLevelCompleted.size(), endsHeard);
    EventManager::Fire_onPause(true);
    EXPECT_EQ(staleCalls, 0);
    EXPECT_TRUE(GameManager::isPaused());
}

class SceneChangerTest : public GameFlowTest {};

TEST_F(SceneChangerTest, FirstChangeMakesOneKeptChangerThatLaterChangesReuse) {
    EXPECT_FALSE(SceneChanger::instance);
    SceneChanger::ChangeScene(SceneIndex::Game);
    ASSERT_TRUE(SceneChanger::instance);
    EXPECT_EQ(&SceneChanger::instance->object().scene(), &engine.scenes().persistent());
    EXPECT_EQ(SceneChanger::instance->object().name(), "SceneChanger");
    EXPECT_EQ(objectsNamed("SceneChanger"), 1);
    const std::uint64_t id = SceneChanger::instance->object().id();
    // The caller's scene runs on until the loads replace it.
    EXPECT_EQ(engine.scenes().active().name(), "Untitled");

    ASSERT_TRUE(runUntilLoaded("Game", 1));
    SceneChanger::ChangeScene(SceneIndex::Game);
    ASSERT_TRUE(runUntilLoaded("Game", 2));

    EXPECT_THAT(loads, ElementsAre("Transition", "Game", "Transition", "Game"));
    EXPECT_EQ(objectsNamed("SceneChanger"), 1);
    ASSERT_TRUE(SceneChanger::instance);
    EXPECT_EQ(SceneChanger::instance->object().id(), id);
}

TEST_F(SceneChangerTest, TransitionIsOnScreenForAtLeastOneFrame) {
    // The engine completes a load at the start of the frame after it was asked for, the
    // soonest it can; the changer must still let the transition be drawn before moving on.
    for (const char* start : {"Untitled", "Game"}) {
        SCOPED_TRACE(start);
        if (std::string(start) == "Game") engine.scenes().load(static_cast<int>(SceneIndex::Game));
        frame();
        screen.clear();
        loads.clear();

        SceneChanger::ChangeScene(SceneIndex::Game);
        ASSERT_TRUE(runUntilLoaded("Game", 1));
        frame();

        EXPECT_THAT(loads, ElementsAre("Transition", "Game"));
        EXPECT_THAT(withoutRepeats(screen.shown), ElementsAre(start, "Transition", "Game"));
        // The level is asked for only once the transition has been drawn. Asked for by the
        // routines of the transition's first frame, before the drawing, the transition would
        // show only because this engine's loads wait for the next frame.
        EXPECT_THAT(withoutRepeats(screen.settled), ElementsAre(start, "Transition", "Game"));
    }
}

TEST_F(SceneChangerTest, ChangeAskedForDuringAChangeEndsInOneLevel) {
    SceneChanger::ChangeScene(SceneIndex::Game);
    SceneChanger::ChangeScene(SceneIndex::Game);
    frames(20);

    EXPECT_EQ(std::count(loads.begin(), loads.end(), "Transition"), 2);
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "Game"), 2);
    ASSERT_EQ(engine.scenes().open().size(), 1u);
    EXPECT_EQ(engine.scenes().active().name(), "Game");
    EXPECT_EQ(objectsNamed("EventManager"), 1);
    EXPECT_EQ(objectsNamed("GameManager"), 1);
    EXPECT_EQ(objectsNamed("SceneChanger"), 1);
    EXPECT_EQ(EventManager::onPause.size(), pauseListenersOfThisLevel());
}

TEST_F(SceneChangerTest, ChangerDestroyedByAccidentIsMadeAgain) {
    SceneChanger::ChangeScene(SceneIndex::Game);
    ASSERT_TRUE(runUntilLoaded("Game", 1));
    SceneChanger::instance->object().destroy();
    frame();
    EXPECT_FALSE(SceneChanger::instance);
    EXPECT_EQ(objectsNamed("SceneChanger"), 0);

    SceneChanger::ChangeScene(SceneIndex::Game);
    ASSERT_TRUE(runUntilLoaded("Game", 2));
    EXPECT_TRUE(SceneChanger::instance);
    EXPECT_EQ(objectsNamed("SceneChanger"), 1);
}

class GameManagerTest : public GameFlowTest {};

TEST_F(GameManagerTest, RetryClearsIsFinishedAtOnceButIsPausedWaitsForTheNextOnPause) {
    engine.scenes().load(static_cast<int>(SceneIndex::Game));
    frame();
    // The last squad member dies.
    EventManager::Fire_onPause(true);
    EventManager::Fire_onLevelCompleted(false);
    ASSERT_TRUE(GameManager::isPaused());
    ASSERT_TRUE(GameManager::isFinished());
    // Pausing is a flag only.
    EXPECT_EQ(engine.time().timeScale(), 1.0f);

    // The result panel's retry button.
    SceneChanger::ChangeScene(SceneIndex::Game);
    for (int i = 0; i < 120 && std::count(loads.begin(), loads.end(), "Game") < 2; ++i) {
        frame();
        SCOPED_TRACE(testing::PrintToString(loads));
        if (std::count(loads.begin(), loads.end(), "Game") < 2) {
            EXPECT_TRUE(GameManager::isPaused());
            EXPECT_TRUE(GameManager::isFinished());
        }
    }
    ASSERT_EQ(std::count(loads.begin(), loads.end(), "Game"), 2);
    // The frame that loaded the level also ran the game manager's first frame.
    EXPECT_FALSE(GameManager::isFinished());
    EXPECT_TRUE(GameManager::isPaused());
    frames(30);
    EXPECT_TRUE(GameManager::isPaused());

    EventManager::Fire_onPause(false);
    EXPECT_FALSE(GameManager::isPaused());
    EventManager::Fire_onPause(true);
    EXPECT_TRUE(GameManager::isPaused());
}

TEST_F(GameManagerTest, EitherOutcomeFinishesTheLevel) {
    for (bool success : {false, true}) {
        SCOPED_TRACE(success ? "won" : "lost");
        engine.scenes().load(static_cast<int>(SceneIndex::Game));
        frame();
        ASSERT_FALSE(GameManager::isFinished());
        const bool pausedBefore = GameManager::isPaused();

        EventManager::Fire_onLevelCompleted(success);

        EXPECT_TRUE(GameManager::isFinished());
        EXPECT_EQ(GameManager::isPaused(), pausedBefore);
        // The boss pauses a second after its death; the level stays finished.
        EventManager::Fire_onPause(true);
        EXPECT_TRUE(GameManager::isFinished());
    }
}

}  // namespace
