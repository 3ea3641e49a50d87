// The pause menu in the game as the program runs it: pressed where a player's finger goes, it
// pauses and resumes the level, keeps the settings on disk, restarts the level once however
// often Restart is pressed, and is drawn over the arena where the player can read it.

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/game_app.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/progression/chapter_manager.h"
#include "game/ui/pause_menu.h"
#include "tests/engine/render/gl_fixture.h"
#include "tests/support/png_file.h"
#include "tests/support/software_gl.h"
#include "tests/support/temp_dir.h"

namespace {

class PauseScene : public testing::Test {
protected:
    void SetUp() override {
        options.dataDir = (dir / "data").string();
        options.printSceneLoads = false;
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "data" / "prefs.json") << R"({"ChapterIndex": 2})";
    }

    static engine::SceneObject* find(GameApp& app, const char* name) {
        return app.engine().scenes().active().find(name);
    }
    // Whether the menu's canvas plays its click now.
    static bool clicking(GameApp& app) {
        for (const auto& c : find(app, "PauseCanvas")->components())
            if (const auto* s = dynamic_cast<const engine::AudioSource*>(c.get()); s && s->isPlaying() && s->clip()->name() == "button")
                return true;
        return false;
    }
    static PauseMenu* menu(GameApp& app) {
        engine::SceneObject* canvas = find(app, "PauseCanvas");
        return canvas ? canvas->getComponent<PauseMenu>() : nullptr;
    }
    // The middle of the element called `name`, in screen pixels.
    static glm::vec2 centreOf(GameApp& app, const char* name) {
        engine::SceneObject* o = find(app, name);
        if (!o) return glm::vec2(-1.0f);
        const engine::ScreenRect r = o->getComponent<engine::RectTransform>()->screenRect();
        return (r.min() + r.max()) * 0.5f;
    }
    // A finger's tap on the element, and the frame that applies it.
    static void tap(GameApp& app, const char* name) {
        const glm::vec2 at = centreOf(app, name);
        app.input().pointerDown(0, at);
        app.input().pointerUp(0, at);
        ASSERT_TRUE(app.frame());
    }
    static void framesUntilTheGame(GameApp& app) {
        for (int i = 0; i < 30 && !menu(app); ++i) ASSERT_TRUE(app.frame());
        ASSERT_NE(menu(app), nullptr) << "the game scene loads";
        ASSERT_TRUE(app.frame());
        // In play, whatever pause a test before this one in the same program left: the flag
        // outlives levels, as a program's second level would find it.
        EventManager::Fire_onPause(false);
    }

    testsupport::TempDir dir{"ringsquad-pause-scene"};
    AppOptions options;
};

TEST_F(PauseScene, TheButtonPausesTheMenuResumesAndRestartReloadsTheLevelOnceKeepingWhatIsStored) {
    options.headless = true;
    options.frames = 10000;
    GameApp app(options);
    framesUntilTheGame(app);
    ASSERT_FALSE(GameManager::isPaused());

    tap(app, "PauseButton");
    EXPECT_TRUE(GameManager::isPaused());
    EXPECT_TRUE(menu(app)->isOpen());
    EXPECT_TRUE(clicking(app)) << "the press is heard";
    tap(app, "PauseButton");  // under the backdrop now: the press goes nowhere
    tap(app, "Quieter");
    tap(app, "ScreenShake");
    EXPECT_EQ(menu(app)->volumeText->text(), "Sound: 80%");
    tap(app, "Resume");
    EXPECT_FALSE(GameManager::isPaused());
    EXPECT_FALSE(menu(app)->isOpen());

    app.input().windowFocusLost();
    ASSERT_TRUE(app.frame());
    EXPECT_TRUE(menu(app)->isOpen()) << "turning away pauses";
    int gameLoads = 0;
    std::function<void(const engine::Scene&)> countLoads = [&](const engine::Scene& s) {
        gameLoads += s.name() == "Game";
    };
    app.engine().scenes().loaded.add(engine::Delegate<const engine::Scene&>::of(&countLoads));
    tap(app, "Restart");
    tap(app, "Restart");
    // The new level runs, until its first upgrade choice opens half a second in.
    for (int i = 0; i < 60 && gameLoads == 0; ++i) ASSERT_TRUE(app.frame());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.frame());
    EXPECT_FALSE(GameManager::isPaused()) << "the new level runs";
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(app.frame());
    EXPECT_EQ(gameLoads, 1) << "one reload, not two";
    EXPECT_FALSE(menu(app)->isOpen());
    EXPECT_EQ(menu(app)->volumeText->text(), "Sound: 80%");
    EXPECT_EQ(menu(app)->screenShakeText->text(), "Screen shake: Off");
    EXPECT_EQ(ChapterManager::ChapterLevel, 3) << "the same chapter";
    const engine::Prefs onDisk(dir / "data");
    EXPECT_EQ(onDisk.getInt("ChapterIndex", -1), 2);
    EXPECT_EQ(onDisk.getInt("SoundVolume", -1), 80);
}

// On screen at the phone's 540 x 960: the round dark button with its white bars in the top-right
// corner; pressed, the arena dims under the menu and its green Resume plate.
TEST_F(PauseScene, TheButtonAndTheMenuAreDrawnOverTheArena) {
    struct Shot {
        const char* name;
        bool pressed;
    };
    for (const Shot& shot : {Shot{"playing", false}, Shot{"paused", true}}) {
        SCOPED_TRACE(shot.name);
        testsupport::useSoftwareGl();
        options.screenshotFile = (dir / (std::string(shot.name) + ".png")).string();
        options.frames = 20;
        const glm::vec2 ground{30.0f, 100.0f};  // left of and below the menu's panel
        glm::vec2 button, resume;
        try {
            GameApp app(options);
            testsupport::pinGlDrivers();
            framesUntilTheGame(app);
            button = centreOf(app, "PauseButton");
            resume = centreOf(app, "Resume");
            if (shot.pressed) tap(app, "PauseButton");
            while (app.frame()) {
            }
        } catch (const StartupError& e) {
            GTEST_SKIP() << e.what();
        }
        const std::optional<testsupport::PngFile> png = testsupport::readPng(options.screenshotFile);
        ASSERT_TRUE(png) << "no screenshot";
        ASSERT_EQ(png->size, glm::ivec2(540, 960));
        auto at = [&](glm::vec2 p) { return png->at(static_cast<int>(p.x), static_cast<int>(p.y)); };
        auto brightness = [](glm::u8vec4 p) { return p.r + p.g + p.b; };
        // The 150-unit button is 75 pixels across here; its bars are 7 pixels left and right of
        // its middle, the dark plate shows between them.
        EXPECT_GT(button.x, 540.0f - 75.0f) << "in the right-hand corner";
        EXPECT_GT(button.y, 960.0f - 110.0f) << "at the top";
        if (!shot.pressed) {
            EXPECT_GT(brightness(at(button + glm::vec2(-7.0f, 0.0f))), 700) << "a white bar";
            EXPECT_GT(brightness(at(button + glm::vec2(7.0f, 0.0f))), 700) << "the other";
            EXPECT_LT(brightness(at(button)), 300) << "the dark plate between them";
            EXPECT_GT(brightness(at(ground)), 330) << "the arena in full light";
        } else {
            EXPECT_LT(brightness(at(ground)), 220) << "the arena dimmed under the menu";
            EXPECT_LT(brightness(at(button + glm::vec2(-7.0f, 0.0f))), 300) << "no button over the menu";
            const glm::u8vec4 plate = at(resume + glm::vec2(-300.0f, 0.0f) * 0.5f);
            EXPECT_GT(plate.g, plate.r + 60) << "the green Resume plate";
        }
    }
}

}  // namespace
