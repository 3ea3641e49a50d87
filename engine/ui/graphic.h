#pragma once
// Graphic: a UI element that draws into its rectangle (images, labels). A graphic that is a
// raycast target takes pointer presses over its rectangle, so the elements behind it get
// none; the press goes to the nearest pointer handler at or above it (see EventSystem).

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class UiDrawList;

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    // Adds this graphic's quads for its object placed at `rect`.
    virtual void appendQuads(const ScreenRect& rect, UiDrawList& list) = 0;
};

}  // namespace engine
