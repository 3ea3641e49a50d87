#pragma once
// UI rectangles: a component that places a UI element relative to its parent rectangle by
// anchors (fractions of the parent), a pivot and a size relative to the anchors, as the UI
// layout of a portrait canvas needs.
//
// Screen space is pixels with the origin at the bottom-left and y up (the input's and the
// camera's space). An element's own units are its canvas's units times the local scales of
// the objects on the way down: of an object's Transform only the x and y scale count for UI,
// so scaling effects (punches, pop-ins, a scale of 0 that hides) work on UI elements, while
// the position comes from the rectangle alone. Layout is computed when asked for, never
// stored, so it always follows the current fields and hierarchy.

#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace engine {

// Where an element sits on screen.
struct ScreenRect {
    glm::vec2 origin{0.0f};  // pixel position of the rectangle's bottom-left corner
    glm::vec2 size{0.0f};    // in the element's own units
    glm::vec2 scale{1.0f};   // pixels per own unit

    // A point given in own units from the bottom-left corner, in pixels.
    glm::vec2 toScreen(glm::vec2 local) const { return origin + local * scale; }
    glm::vec2 min() const;
    glm::vec2 max() const;
    // Empty (zero-sized or zero-scaled) rectangles contain nothing.
    bool contains(glm::vec2 point) const;
};

class RectTransform final : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    // The pivot's offset from the anchors' reference point (the anchors blended by the pivot).
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    // Size relative to the anchors: with both anchors on one point, this is the size itself.
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The rectangle in its parent's space, given the parent's size.
    glm::vec2 size(const glm::vec2& parentSize) const;

    // This element inside a parent placed at `parent`.
    ScreenRect place(const ScreenRect& parent) const;

    // Where this element is on screen now, through its parents up to its canvas (an element
    // outside any canvas is placed in the screen at one pixel per unit).
    ScreenRect screenRect() const;
    // The pivot in pixels, and moving the element (through anchoredPosition) so that its pivot
    // lands on a pixel. A parent scaled to nothing leaves nowhere to move to: nothing changes.
    glm::vec2 screenPosition() const;
    void setScreenPosition(glm::vec2 pixels);
};

// Where the object's children are placed: its rectangle, its canvas's screen for a canvas
// root, its parent's for an object without a rectangle.
ScreenRect screenRectOf(const SceneObject& object);

}  // namespace engine
