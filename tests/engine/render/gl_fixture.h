#pragma once
// Render tests on a real GL context: a hidden window on Mesa's software GL (software_gl.h
// picks the driver), one per test suite, and a fresh render world and renderer per test. A
// machine that cannot make a context skips these tests with the reason instead of failing them.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/software_gl.h"

namespace testsupport {

// Keeps the GL driver's libraries loaded once a context has been made (see gl_drivers.cpp).
void pinGlDrivers();

class GlTest : public EngineTest {
protected:
    static constexpr glm::ivec2 kSize{270, 480};  // a small portrait frame keeps software GL quick

    static void openContext(bool gles) {
        useSoftwareGl();
        engine::log::Capture capture;
        engine::WindowSettings settings;
        settings.size = kSize;
        settings.hidden = true;
        settings.gles = gles;
        platform() = engine::Platform::open(settings);
        pinGlDrivers();
        whyNot() = capture.texts().empty() ? "no GL context" : capture.texts().front();
    }
    static void SetUpTestSuite() { openContext(false); }
    static void TearDownTestSuite() { platform().reset(); }

    void SetUp() override {
        if (!platform() || !platform()->hasGraphics()) GTEST_SKIP() << whyNot();
        world.setScreenSize(platform()->drawableSize());
        renderer = std::make_unique<engine::Renderer>(world);
        engine.addSystem(*renderer);
    }
    void TearDown() override {
        if (!renderer) return;
        engine.removeSystem(*renderer);
        renderer.reset();
    }

    // A camera at `position` looking at `target`.
    engine::Camera& camera(glm::vec3 position, glm::vec3 target, glm::vec3 up = {0.0f, 1.0f, 0.0f}) {
        engine::SceneObject& o = make("Camera");
        o.transform().setPosition(position);
        o.transform().setRotation(engine::lookRotation(target - position, up));
        return o.addComponent<engine::Camera>();
    }

    // Runs a frame (its render step draws) and reads it back.
    engine::Screenshot shot() {
        frame();
        return engine::Screenshot::capture(world.screenSize());
    }

    static std::unique_ptr<engine::Platform>& platform() {
        static std::unique_ptr<engine::Platform> p;
        return p;
    }
    static std::string& whyNot() {
        static std::string s;
        return s;
    }

    engine::RenderWorld world;
    std::unique_ptr<engine::Renderer> renderer;
};

}  // namespace testsupport
