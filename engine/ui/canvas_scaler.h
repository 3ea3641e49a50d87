#pragma once
// Canvas scaler: fits a layout authored for a reference resolution (a 1080 x 1920 portrait
// phone) to the real screen.
//
// The rule: one canvas unit is min(screen width / reference width, screen height / reference
// height) pixels. The whole reference layout always fits, and the spare room goes to the
// longer side: every phone at least as tall as 9:16 matches the width (the layout spans the
// screen edge to edge and gains height), while a wider screen (a tablet, a desktop window)
// matches the height and gains width. Elements anchored to the edges stay on the edges; the
// canvas in units is the screen divided by the factor.

#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace engine {

class CanvasScaler final : public Component {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};

    // Pixels per canvas unit on a screen of `screen` pixels; 1 when either size is not a
    // positive number (a minimized window, a broken setting), so layout never divides by 0.
    float scaleFactor(glm::vec2 screen) const;
};

}  // namespace engine
