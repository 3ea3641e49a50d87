/*
 * Drives the UI the way a running game does: pointer calls go to the input, and a frame then lets
 * the engine act on them. Tests derive from UiTest, make a canvas first and hang rectangles below
 * it, described by a RectLayout.
 */
#pragma once
// UI tests: an engine with an input and an event system, a portrait canvas scaled to the
// window, and helpers to build rectangles and to press as a finger would.

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"

namespace uitest {

// An absolute path, so the font has to be installed at this place on the machine running the
// tests.
inline constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// By default a 100x100 rectangle in the centre of its parent. Tests often fill it by position, so
// reordering the fields would silently swap their values.
struct RectLayout {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};
};

class UiTest : public testsupport::EngineTest {
protected:
    // Declared before the event system, which is built from it and must be destroyed first. This
    // size gives a scale factor of 1, one unit per pixel.
    engine::Input input{engine, {1080.0f, 1920.0f}};
    engine::EventSystem events{input};

    engine::Canvas& makeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        engine::SceneObject& o = make(name);
        o.addComponent<engine::CanvasScaler>();
        engine::Canvas& canvas = o.addComponent<engine::Canvas>();
        canvas.sortingOrder = sortingOrder;
        return canvas;
    }

    // The size goes into sizeDelta, so between spread anchors it is added to their span and may be
    // negative to form margins.
    engine::RectTransform& rect(engine::SceneObject& parent, const std::string& name, const RectLayout& s) {
        engine::SceneObject& o = parent.createChild(name);
        engine::RectTransform& r = o.addComponent<engine::RectTransform>();
        r.anchorMin = s.anchorMin;
        r.anchorMax = s.anchorMax;
        r.pivot = s.pivot;
        r.anchoredPosition = s.position;
        r.sizeDelta = s.size;
        return r;
    }

    // A rectangle with a raycast-target image.
    engine::RectTransform& panel(engine::SceneObject& parent, const std::string& name, const RectLayout& s) {
        engine::RectTransform& r = rect(parent, name, s);
        r.object().addComponent<engine::Image>();
        return r;
    }

    // Runs a frame right after the pointer call, so the effects can be checked on return. The same
    // id ties a press to its later moves and lift.
    void press(int id, glm::vec2 at) {
        input.pointerDown(id, at);
        frame();
    }
    void moveTo(int id, glm::vec2 at) {
        input.pointerMove(id, at);
        frame();
    }
    void lift(int id, glm::vec2 at) {
        input.pointerUp(id, at);
        frame();
    }
};

}  // namespace uitest
