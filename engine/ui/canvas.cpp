/*
 * Keeps one shared list of the enabled canvases and works out a canvas's rectangle from the screen
 * size and its scaler. Canvases add and remove themselves as they are enabled and disabled, and
 * drawOrder() sorts the list in place at each call.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_scaler.h"

namespace engine {

namespace {
// Every enabled canvas; a canvas leaves it when disabled, so it never outlives its members.
std::vector<Canvas*>& enabledCanvases() {
    static std::vector<Canvas*> all;
    return all;
}
}  // namespace

bool Canvas::isRoot() const {
    const SceneObject* parent = object().parent();
    // The search starts at the parent, so a canvas does not find itself.
    return !parent || !parent->getComponentInParent<Canvas>();
}

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = object().getComponent<CanvasScaler>();
    return scaler ? scaler->scaleFactor(screenSize()) : 1.0f;
}

ScreenRect Canvas::rootRect() const {
    const float s = scaleFactor();
    // A 540 x 960 screen at factor 0.5 gives a 1080 x 1920 rectangle whose scale of 0.5 leads back
    // to pixels.
    return ScreenRect{glm::vec2(0.0f), screenSize() / s, glm::vec2(s)};
}

glm::vec2 Canvas::screenSize() {
    const Input* input = Input::current();
    return input ? input->screenSize() : kDefaultScreen;
}

const std::vector<Canvas*>& Canvas::drawOrder() {
    std::vector<Canvas*>& all = enabledCanvases();
    std::sort(all.begin(), all.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->id() < b->id();
    });
    // This is the live list, so no canvas may be enabled or disabled while a caller walks it.
    return all;
}

void Canvas::onEnable() { enabledCanvases().push_back(this); }

void Canvas::onDisable() {
    std::vector<Canvas*>& all = enabledCanvases();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

}  // namespace engine
