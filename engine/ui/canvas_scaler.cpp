/*
 * Takes the smaller of the two axis ratios: 1080 x 2400 against the default reference gives min(1,
 * 1.25) = 1.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::scaleFactor(glm::vec2 screen) const {
    const float s = std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    return s > 0.0f && std::isfinite(s) ? s : 1.0f;
}

}  // namespace engine
