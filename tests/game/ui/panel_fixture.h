#pragma once
// Panels in a tiny scene: an input and an event system on a 1080x1920 screen (one pixel per
// canvas unit), a canvas, the manual clock, and a finger that taps where a panel's element is
// drawn. The hub's events are emptied before and after each test, as a scene unload does.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/core/event_manager.h"
#include "tests/game/core/clear_hub.h"
#include "tests/support/engine_fixture.h"

namespace paneltest {

using gametest::clearHub;

class PanelTest : public testsupport::EngineTest {
protected:
    PanelTest() {
        clearHub();
        canvas.addComponent<engine::Canvas>();
        canvas.addComponent<engine::CanvasScaler>();
    }
    ~PanelTest() override { clearHub(); }

    // Frames until `seconds` of game time have passed since the test's clock started.
    void until(float seconds) {
        while (engine.time().time() + 1e-6 < seconds) frame();
    }
    float now() { return static_cast<float>(engine.time().time()); }

    // Where an element's pivot is drawn now, in screen pixels.
    static glm::vec2 at(const engine::SceneObject& o) { return o.getComponent<engine::RectTransform>()->screenPosition(); }

    // A finger goes down at `where` and lifts there, within one frame.
    void tap(glm::vec2 where, int finger = 0) {
        input.pointerDown(finger, where);
        input.pointerUp(finger, where);
        frame();
    }
    void tap(const engine::SceneObject& o, int finger = 0) { tap(at(o), finger); }

    engine::Input input{engine, {1080.0f, 1920.0f}};
    engine::EventSystem events{input};
    engine::SceneObject& canvas = make("Canvas");
};

}  // namespace paneltest
