#pragma once
// Canvas: the root of a screen-space UI. Its rectangle is the whole screen, in canvas units
// (pixels divided by the factor of a CanvasScaler on the same object, if any); the elements
// below it are laid out by their RectTransforms and drawn in hierarchy order, parents behind
// their children and earlier siblings behind later ones. Canvases are drawn by ascending
// sortingOrder, ties in creation order. A Canvas below another canvas adds nothing: its
// object is laid out and drawn as part of the outer one.
//
// The screen size is the input's (the window in pixels); without an input, the reference
// phone screen.

#include <functional>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas final : public Component {
public:
    static constexpr glm::vec2 kDefaultScreen{1080.0f, 1920.0f};

    int sortingOrder = 0;
    // Projects a world point to a screen pixel (x, y) and its depth (z), for elements that
    // follow 3D points; set by whoever owns the camera. Empty, or no point (there is no camera
    // to project through right now): nothing follows.
    std::function<std::optional<glm::vec3>(const glm::vec3&)> worldToScreen;

    bool isRoot() const;
    float scaleFactor() const;
    ScreenRect rootRect() const;

    static glm::vec2 screenSize();
    // Enabled canvases, back to front. Nested ones are included; their isRoot() is false.
    static const std::vector<Canvas*>& drawOrder();

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
