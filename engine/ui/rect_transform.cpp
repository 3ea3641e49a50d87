/*
 * Turns anchors, pivot, offset and scale into rectangles in screen pixels, and back again when an
 * element is moved to a given pixel. screenRectOf climbs the parents to a root canvas, or to the
 * whole screen when there is none, and place is applied on the way back down. Nothing is cached,
 * so each query repeats the climb.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine {

// A negative scale puts the opposite corner below or left of the origin, hence the comparison.
glm::vec2 ScreenRect::min() const { return glm::min(origin, toScreen(size)); }
glm::vec2 ScreenRect::max() const { return glm::max(origin, toScreen(size)); }

// Edges count as inside, but a rectangle with no width or height contains nothing.
bool ScreenRect::contains(glm::vec2 point) const {
    const glm::vec2 lo = min();
    const glm::vec2 hi = max();
    return lo.x < hi.x && lo.y < hi.y && point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y;
}

// Equal anchors leave sizeDelta as the size; anchors 0 and 1 in a parent 200 wide with sizeDelta
// -20 give 180.
glm::vec2 RectTransform::size(const glm::vec2& parentSize) const { return (anchorMax - anchorMin) * parentSize + sizeDelta; }

namespace {
// The pivot's place in the parent's own units, from the parent's bottom-left corner.
glm::vec2 pivotInParent(const RectTransform& r, glm::vec2 parentSize) {
    const glm::vec2 anchorLo = r.anchorMin * parentSize;
    const glm::vec2 anchorHi = r.anchorMax * parentSize;
    // For width 400, anchors 0.25 and 0.75, pivot 0.5 and offset 10: 100 + 200 * 0.5 + 10 = 210.
    return anchorLo + (anchorHi - anchorLo) * r.pivot + r.anchoredPosition;
}

glm::vec2 uiScale(const SceneObject& o) { return glm::vec2(o.transform().localScale()); }
}  // namespace

ScreenRect RectTransform::place(const ScreenRect& parent) const {
    ScreenRect r;
    r.size = size(parent.size);
    r.scale = parent.scale * uiScale(object());
    const glm::vec2 pivotPixels = parent.toScreen(pivotInParent(*this, parent.size));
    // Stepping back from the pivot by the scaled size keeps the pivot still when the scale
    // changes.
    r.origin = pivotPixels - r.scale * (pivot * r.size);
    return r;
}

ScreenRect screenRectOf(const SceneObject& object) {
    if (const Canvas* canvas = object.getComponent<Canvas>(); canvas && canvas->isRoot()) return canvas->rootRect();
    const SceneObject* parent = object.parent();
    const ScreenRect parentRect = parent ? screenRectOf(*parent) : ScreenRect{glm::vec2(0.0f), Canvas::screenSize()};
    const RectTransform* rect = object.getComponent<RectTransform>();
    // An object without a RectTransform hands its parent's rectangle on unchanged.
    return rect ? rect->place(parentRect) : parentRect;
}

ScreenRect RectTransform::screenRect() const { return screenRectOf(object()); }

glm::vec2 RectTransform::screenPosition() const {
    const ScreenRect r = screenRect();
    return r.toScreen(pivot * r.size);
}

void RectTransform::setScreenPosition(glm::vec2 pixels) {
    const SceneObject* parent = object().parent();
    const ScreenRect p = parent ? screenRectOf(*parent) : ScreenRect{glm::vec2(0.0f), Canvas::screenSize()};
    // A parent flattened to zero scale has no inverse, so the position stays as it was.
    if (p.scale.x == 0.0f || p.scale.y == 0.0f) return;
    const glm::vec2 wanted = (pixels - p.origin) / p.scale;
    // The offset is a plain term of pivotInParent, so adding the difference lands the pivot on the
    // wanted point.
    anchoredPosition += wanted - pivotInParent(*this, p.size);
}

}  // namespace engine
