// The pause menu as the game uses it: it pauses through the hub, lifts only the pause it made
// whatever else paused meanwhile, opens by itself when the window loses focus, and keeps the
// player's settings in the preferences beside the chapter reached.

#include "game/ui/pause_menu.h"

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/ui/cam_stick_control.h"
#include "game/ui/damage_text_panel.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using testing::ElementsAre;

class PauseMenuTest : public testsupport::EngineTest {
protected:
    PauseMenuTest() {
        engine::Prefs::setCurrent(&prefs);
        make("EventManager").addComponent<EventManager>();
        make("GameManager").addComponent<GameManager>();
        frame();  // the game manager listens from its first frame
        EventManager::Fire_onPause(false);  // the flag is program-wide: none left from another test
        EventManager::onPause.add(engine::Delegate<bool>::of(&recordPause));
    }
    ~PauseMenuTest() override {
        EventManager::Fire_onPause(false);
        engine::Prefs::setCurrent(nullptr);
        GameSettings{}.Apply();
    }

    // A menu with its button, its panel and its setting labels, as the game scene has.
    PauseMenu& makeMenu() {
        engine.beginCreationBatch();  // as a scene is authored: fields are set before creation
        engine::SceneObject& canvas = make("PauseCanvas");
        engine::SceneObject& button = canvas.createChild("PauseButton");
        engine::SceneObject& panel = canvas.createChild("PauseMenu");
        PauseMenu& m = canvas.addComponent<PauseMenu>();
        m.pauseButton = button.addComponent<engine::Button>();
        m.menu = panel;
        m.volumeText = panel.createChild("Volume").addComponent<engine::Label>();
        m.screenShakeText = panel.createChild("ScreenShake").addComponent<engine::Label>();
        m.damageNumbersText = panel.createChild("DamageNumbers").addComponent<engine::Label>();
        engine.endCreationBatch();
        frame();
        return m;
    }
    bool buttonShown(const PauseMenu& m) const { return m.pauseButton->object().activeSelf(); }
    bool panelShown(const PauseMenu& m) const { return m.menu->activeSelf(); }
    std::vector<std::string> texts(const PauseMenu& m) const {
        return {m.volumeText->text(), m.screenShakeText->text(), m.damageNumbersText->text()};
    }

    void writePrefs(const std::string& text) {
        std::ofstream(dir / "prefs.json") << text;
        prefs = engine::Prefs(dir.path());
    }

    testsupport::TempDir dir{"ringsquad-pause"};
    engine::Prefs prefs{dir.path()};
    engine::Input input{engine};
    std::vector<bool> pauses;  // every onPause raised, in order
    std::function<void(bool)> recordPause = [this](bool paused) { pauses.push_back(paused); };
};

TEST_F(PauseMenuTest, OpensPausedAndResumesRunningAndExtraPressesChangeNothing) {
    PauseMenu& menu = makeMenu();
    EXPECT_FALSE(panelShown(menu)) << "hidden until opened";
    EXPECT_TRUE(buttonShown(menu));

    menu.Open();
    menu.Open();  // a double press
    EXPECT_TRUE(GameManager::isPaused());
    EXPECT_TRUE(menu.isOpen());
    EXPECT_TRUE(panelShown(menu));
    EXPECT_FALSE(buttonShown(menu));

    menu.Resume();
    menu.Resume();  // Resume pressed twice
    EXPECT_FALSE(GameManager::isPaused());
    EXPECT_FALSE(panelShown(menu));
    EXPECT_TRUE(buttonShown(menu));
    EXPECT_THAT(pauses, ElementsAre(true, false)) << "one pause, one lift";
}

// Whatever paused the game besides the menu, before it opened or while it was open, still holds
// after Resume, and is lifted by whoever made it. Once the level is over the menu opens no more.
TEST_F(PauseMenuTest, ResumeNeverLiftsAPauseTheMenuDidNotMake) {
    const struct Case {
        const char* name;
        std::function<void(PauseMenu&)> pauseAndOpen;
        bool pausedAfterResume;
        bool levelOver;
    } cases[] = {
        {"pressed during a level-up choice",
         [](PauseMenu& m) {
             EventManager::Fire_onPause(true);
             EventManager::Fire_onUpgradeRequest();
             m.Open();
         },
         true, false},
        {"a level-up choice opening while the menu is open",
         [](PauseMenu& m) {
             m.Open();
             EventManager::Fire_onPause(true);
             EventManager::Fire_onUpgradeRequest();
         },
         true, false},
        {"the last member falling while the menu is open",
         [](PauseMenu& m) {
             m.Open();
             EventManager::Fire_onPause(true);
             EventManager::Fire_onLevelCompleted(false);
         },
         true, true},
        {"pressed on the result panel of a lost level",
         [](PauseMenu& m) {
             EventManager::Fire_onPause(true);
             EventManager::Fire_onLevelCompleted(false);
             m.Open();
         },
         true, true},
        {"the boss falling while the menu is open, its pause still to come",
         [](PauseMenu& m) {
             m.Open();
             EventManager::Fire_onLevelCompleted(true);
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PauseMenu& menu = makeMenu();
        c.pauseAndOpen(menu);
        menu.Resume();
        EXPECT_EQ(GameManager::isPaused(), c.pausedAfterResume);
        EXPECT_FALSE(panelShown(menu));
        EXPECT_EQ(buttonShown(menu), !c.levelOver) << "the button hides with the level's end";

        menu.Open();
        EXPECT_EQ(menu.isOpen(), !c.levelOver);
        menu.Resume();
        if (!c.levelOver) {
            EventManager::Fire_onPause(false);  // the choice is made
            EXPECT_FALSE(GameManager::isPaused());
        }
        // The next level: its own menu, and a game manager whose first frame puts the level on.
        menu.object().destroy();
        make("GameManager").addComponent<GameManager>();
        frame();
        EventManager::Fire_onPause(false);
    }
}

TEST_F(PauseMenuTest, LosingTheWindowsFocusOpensTheMenuUnlessTheLevelIsOver) {
    PauseMenu& menu = makeMenu();
    input.windowFocusLost();
    frame();
    EXPECT_TRUE(menu.isOpen());
    EXPECT_TRUE(GameManager::isPaused());
    input.windowFocusLost();
    frame();
    EXPECT_THAT(pauses, ElementsAre(true)) << "already open: nothing more";

    menu.Resume();
    EventManager::Fire_onLevelCompleted(true);
    input.windowFocusLost();
    frame();
    EXPECT_FALSE(menu.isOpen()) << "the result panel has the screen";

    menu.object().destroy();
    frame();
    input.windowFocusLost();
    frame();
    EXPECT_THAT(pauses, ElementsAre(true, false)) << "a menu gone with its scene hears nothing";
}

// Each change is applied at once and on disk at once, in the same file as the chapter reached,
// which it leaves as it was; the volume moves in steps within 0 and 100 per cent.
TEST_F(PauseMenuTest, SettingsApplyAtOnceAndAreSavedBesideTheChapterReached) {
    writePrefs(R"({"ChapterIndex": 3})");
    PauseMenu& menu = makeMenu();
    EXPECT_THAT(texts(menu), ElementsAre("Sound: 100%", "Screen shake: On", "Damage numbers: On"));
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);

    menu.Quieter();
    menu.Quieter();
    menu.ToggleScreenShake();
    menu.ToggleDamageNumbers();
    EXPECT_THAT(texts(menu), ElementsAre("Sound: 60%", "Screen shake: Off", "Damage numbers: Off"));
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.6f);
    EXPECT_FALSE(CamStickControl::shakeEnabled);
    EXPECT_FALSE(DamageTextPanel::numbersShown);
    const engine::Prefs onDisk(dir.path());
    EXPECT_EQ(onDisk.getInt("ChapterIndex", -1), 3);
    EXPECT_EQ(onDisk.getInt(GameSettings::kSoundVolumeKey, -1), 60);
    EXPECT_EQ(onDisk.getInt(GameSettings::kScreenShakeKey, -1), 0);
    EXPECT_EQ(onDisk.getInt(GameSettings::kDamageNumbersKey, -1), 0);

    for (int i = 0; i < 5; ++i) menu.Quieter();
    EXPECT_EQ(menu.settings().soundVolume, 0);
    EXPECT_EQ(texts(menu)[0], "Sound: Off");
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    for (int i = 0; i < 7; ++i) menu.Louder();
    EXPECT_EQ(menu.settings().soundVolume, 100);

    menu.ToggleScreenShake();
    EXPECT_TRUE(CamStickControl::shakeEnabled);
    EXPECT_EQ(engine::Prefs(dir.path()).getInt(GameSettings::kScreenShakeKey, -1), 1);
}

// What the next level's menu reads: good values as stored, anything else (a hand-edited or
// damaged file) as the default with a warning, and the chapter reached is never touched.
TEST_F(PauseMenuTest, StoredSettingsAreReadAtTheStartOfALevelAndBadOnesFallBackToTheDefaults) {
    const struct Case {
        const char* name;
        std::string file;
        int volume;
        bool shake;
        bool numbers;
        std::size_t warnings;
    } cases[] = {
        {"stored by the menu", R"({"SoundVolume": 40, "ScreenShake": 0, "DamageNumbers": 0})", 40, false, false, 0},
        {"none stored yet", R"({"ChapterIndex": 2})", 100, true, true, 0},
        {"out of range", R"({"SoundVolume": 250, "ScreenShake": 7, "DamageNumbers": -1})", 100, true, true, 3},
        {"negative volume", R"({"SoundVolume": -20})", 100, true, true, 1},
        {"not numbers", R"({"SoundVolume": "loud", "ScreenShake": true, "DamageNumbers": 0.5})", 100, true, true, 3},
        {"past an int", R"({"SoundVolume": 99999999999})", 100, true, true, 1},
        {"not JSON at all", "{\"SoundVolume\": 4", 100, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::log::Capture log;
        writePrefs(c.file);
        PauseMenu& menu = makeMenu();
        EXPECT_EQ(menu.settings().soundVolume, c.volume);
        EXPECT_EQ(menu.settings().screenShake, c.shake);
        EXPECT_EQ(menu.settings().damageNumbers, c.numbers);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), static_cast<float>(c.volume) / 100.0f) << "applied at once";
        EXPECT_EQ(CamStickControl::shakeEnabled, c.shake);
        EXPECT_EQ(DamageTextPanel::numbersShown, c.numbers);
        EXPECT_EQ(log.texts().size(), c.warnings) << testing::PrintToString(log.texts());
        menu.object().destroy();
        frame();
    }
}

}  // namespace
