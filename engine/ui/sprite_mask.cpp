#include "engine/ui/sprite_mask.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kMaskSize = 128;  // sharp enough for a joystick base a third of the screen wide

// Coverage of a disc of radius `outer` less one of radius `inner`, centred in the mask, with a
// pixel-wide soft edge so scaled sprites stay smooth.
SpriteMask annulus(float outer, float inner) {
    SpriteMask mask{kMaskSize, std::vector<std::uint8_t>(kMaskSize * kMaskSize)};
    const float centre = kMaskSize * 0.5f;
    for (int y = 0; y < kMaskSize; ++y) {
        for (int x = 0; x < kMaskSize; ++x) {
            const float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
            const float in = std::clamp(outer - d + 0.5f, 0.0f, 1.0f) * std::clamp(d - inner + 0.5f, 0.0f, 1.0f);
            mask.coverage[static_cast<std::size_t>(y * kMaskSize + x)] = static_cast<std::uint8_t>(std::lround(in * 255.0f));
        }
    }
    return mask;
}

}  // namespace

const SpriteMask* builtInSprite(std::string_view name) {
    constexpr float kRadius = kMaskSize * 0.5f - 1.0f;  // leaves the soft edge inside the mask
    if (name == "Circle") {
        static const SpriteMask circle = annulus(kRadius, -1.0f);
        return &circle;
    }
    if (name == "Ring") {
        static const SpriteMask ring = annulus(kRadius, kRadius - kMaskSize * 0.1f);
        return &ring;
    }
    return nullptr;
}

}  // namespace engine
