#pragma once
// UI rectangles: a component that places a UI element relative to its parent rectangle by
// anchors (fractions of the parent), a pivot and a size relative to the anchors, as the UI
// layout of a portrait canvas needs.

#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace engine {

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    // Size relative to the anchors: with both anchors on one point, this is the size itself.
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The rectangle in its parent's space, given the parent's size.
    glm::vec2 size(const glm::vec2& parentSize) const;
};

}  // namespace engine
