// The joystick debug scene as the program runs it: an injected finger steers the soldier, the
// camera follows, and the joystick is drawn where the finger went down.

#include <gtest/gtest.h>

#include "app/game_app.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/world_anchor.h"
#include "game/ui/cam_stick_control.h"
#include "tests/engine/render/gl_fixture.h"
#include "tests/support/png_file.h"
#include "tests/support/software_gl.h"
#include "tests/support/temp_dir.h"

namespace {

class JoystickScene : public testing::Test {
protected:
    void SetUp() override {
        // The follow camera's target is program-wide and outlives scenes (and earlier tests).
        CamStickControl::AimPos = glm::vec3(0.0f);
        options.scene = "joystick";
        options.dataDir = (dir / "data").string();
        options.printSceneLoads = false;
    }

    // Where the main camera puts the point the soldier's health bar is kept over, and where
    // the bar's pivot is.
    struct BarPlace {
        glm::vec2 projected{NAN};
        glm::vec2 bar{NAN};
    };
    static BarPlace healthBar(GameApp& app) {
        engine::SceneObject* bar = app.engine().scenes().active().find("HPBar");
        const engine::Camera* camera = engine::Camera::main();
        if (!bar || !camera) return {};
        const engine::WorldAnchor& anchor = *bar->getComponent<engine::WorldAnchor>();
        const glm::vec3 over = anchor.target->transform().position() + anchor.worldOffset;
        return {glm::vec2(camera->worldToScreenPoint(over)), bar->getComponent<engine::RectTransform>()->screenPosition()};
    }

    glm::vec3 positionOf(GameApp& app, const char* name) {
        engine::SceneObject* o = app.engine().scenes().active().find(name);
        return o ? o->transform().position() : glm::vec3(NAN);
    }
    static void frames(GameApp& app, int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(app.frame());
    }

    testsupport::TempDir dir{"ringsquad-joystick"};
    AppOptions options;
};

TEST_F(JoystickScene, ADragWalksTheSoldierItsWayAndTheCameraGlidesAfterIt) {
    options.headless = true;
    options.frames = 1000;
    GameApp app(options);
    frames(app, 2);  // the scene loads, and the joystick measures itself at the end of a frame
    const glm::vec2 press{270.0f, 300.0f};
    app.input().pointerDown(0, press);
    app.input().pointerMove(0, press + glm::vec2(120.0f, 0.0f));  // straight right: world +X
    frames(app, 60);

    const glm::vec3 soldier = positionOf(app, "Soldier");
    const glm::vec3 rig = positionOf(app, "CamStick");
    // Six units a second, from the frame after the press: the first drag step sees the finger
    // where it went down.
    EXPECT_NEAR(soldier.x, 59 * 6.0f / 60.0f, 1e-3f);
    EXPECT_NEAR(soldier.z, 0.0f, 1e-4f);
    EXPECT_GT(rig.x, 3.0f) << "the camera follows...";
    EXPECT_LT(rig.x, soldier.x - 0.5f) << "...gliding behind";

    app.input().pointerUp(0, press + glm::vec2(120.0f, 0.0f));
    frames(app, 120);
    EXPECT_NEAR(positionOf(app, "Soldier").x, soldier.x, 0.11f) << "released, it stops within a frame";
    EXPECT_NEAR(positionOf(app, "CamStick").x, positionOf(app, "Soldier").x, 0.01f) << "and the camera settles on it";
}

// Without a window the render world still projects, so the bar follows in headless runs too:
// every frame, after the camera has glided, it is where the camera now shows the soldier's head.
TEST_F(JoystickScene, TheHealthBarStaysWhereTheMainCameraProjectsThePointOverTheSoldier) {
    options.headless = true;
    options.frames = 1000;
    GameApp app(options);
    ASSERT_FALSE(app.hasWindow());
    frames(app, 2);
    const BarPlace start = healthBar(app);
    EXPECT_NEAR(start.bar.x, 270.0f, 0.5f) << "the soldier starts in the middle of the 540-pixel screen";
    EXPECT_GT(start.bar.y, 480.0f) << "the bar is over the soldier, not on it";
    const glm::vec2 press{270.0f, 300.0f};
    app.input().pointerDown(0, press);
    app.input().pointerMove(0, press + glm::vec2(0.0f, 120.0f));  // up the screen: world +Z
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(app.frame());
        const BarPlace now = healthBar(app);
        ASSERT_NEAR(now.bar.x, now.projected.x, 1e-2f) << "frame " << i;
        ASSERT_NEAR(now.bar.y, now.projected.y, 1e-2f) << "frame " << i;
    }
    EXPECT_GT(healthBar(app).bar.y, start.bar.y + 10.0f) << "the camera lags behind: the soldier walked up the screen";
}

TEST_F(JoystickScene, AnUnknownSceneNameIsRefusedWithTheNamesThereAre) {
    options.headless = true;
    options.scene = "joystik";
    try {
        GameApp app(options);
        FAIL() << "started";
    } catch (const StartupError& e) {
        EXPECT_STREQ(e.what(), "there is no scene called 'joystik' (there are: joystick, icons, duel)");
    }
}

// On screen: the base (a ring) stays where the finger went down, the ball follows the finger.
TEST_F(JoystickScene, TheJoystickIsDrawnWhereTheFingerWentDown) {
    testsupport::useSoftwareGl();
    options.screenshotFile = (dir / "joystick.png").string();
    options.frames = 8;
    const glm::vec2 press{150.0f, 300.0f};
    const glm::vec2 finger = press + glm::vec2(100.0f, 0.0f);
    try {
        GameApp app(options);
        testsupport::pinGlDrivers();
        frames(app, 2);
        app.input().pointerDown(0, press);
        frames(app, 2);
        app.input().pointerMove(0, finger);
        while (app.frame()) {
        }
        ASSERT_EQ(app.run(), 0);
    } catch (const StartupError& e) {
        GTEST_SKIP() << e.what();
    }
    const std::optional<testsupport::PngFile> png = testsupport::readPng(options.screenshotFile);
    ASSERT_TRUE(png) << "no screenshot";
    ASSERT_EQ(png->size, glm::ivec2(540, 960));
    auto at = [&](glm::vec2 p) { return png->at(static_cast<int>(p.x), static_cast<int>(p.y)); };
    // The ground is a mid green; the joystick's white shows brighter over it. At 540 pixels
    // wide the 320-unit base is 160 pixels across, its ring about 70 pixels from the centre.
    const glm::u8vec4 ground = at({450.0f, 800.0f});
    EXPECT_LT(ground.r, 170) << "far from the press: the ground";
    EXPECT_GT(at(finger).r, 215) << "the ball under the finger";
    EXPECT_GT(at(press + glm::vec2(0.0f, 70.0f)).r, 185) << "the base's ring above the press point";
    EXPECT_GT(at(press + glm::vec2(-70.0f, 0.0f)).r, 185) << "and left of it";
    EXPECT_LT(at(press).r, 170) << "the ring's middle shows the ground: the ball has left it";
}

// On screen: the bar's green is drawn over the soldier's head where the walk has taken it, and
// the ground shows just above it.
TEST_F(JoystickScene, TheHealthBarIsDrawnOverTheWalkingSoldier) {
    testsupport::useSoftwareGl();
    options.screenshotFile = (dir / "bar.png").string();
    options.frames = 40;
    const glm::vec2 press{270.0f, 300.0f};
    BarPlace last;
    try {
        GameApp app(options);
        testsupport::pinGlDrivers();
        frames(app, 2);
        app.input().pointerDown(0, press);
        app.input().pointerMove(0, press + glm::vec2(120.0f, 0.0f));
        while (app.frame()) {
        }
        ASSERT_EQ(app.run(), 0);
        last = healthBar(app);
    } catch (const StartupError& e) {
        GTEST_SKIP() << e.what();
    }
    const std::optional<testsupport::PngFile> png = testsupport::readPng(options.screenshotFile);
    ASSERT_TRUE(png) << "no screenshot";
    EXPECT_GT(last.projected.x, 280.0f) << "the soldier walked right, ahead of the camera";
    auto at = [&](glm::vec2 p) { return png->at(static_cast<int>(p.x), static_cast<int>(p.y)); };
    // The 18-unit bar is 9 pixels tall here: its middle row is its fill's green.
    const glm::u8vec4 bar = at(last.projected);
    EXPECT_GT(bar.g, 190);
    EXPECT_LT(bar.r, 110);
    const glm::u8vec4 above = at(last.projected + glm::vec2(0.0f, 12.0f));
    EXPECT_LT(above.g, 180) << "the ground's duller green above the bar";
}

}  // namespace
