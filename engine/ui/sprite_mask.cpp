#include "engine/ui/sprite_mask.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <mutex>

#include <fmt/format.h>

#include "engine/ui/distance_shape.h"
#include "engine/ui/icon_pictures.h"

namespace engine {

namespace {

// Sharp enough for a joystick base a third of the screen wide, and twice the 64 px an icon
// is shown at on a phone, so linear filtering keeps its edges smooth when it is scaled down.
constexpr int kMaskSize = 128;
constexpr float kPixel = 2.0f / kMaskSize;  // one mask pixel in picture units
constexpr float kRadius = 1.0f - kPixel;    // leaves the soft edge inside the mask

float circle(glm::vec2 p) { return shape::circle(p, glm::vec2(0.0f), kRadius); }
float ring(glm::vec2 p) {
    constexpr float kHalfWidth = 0.1f;
    return shape::ring(p, glm::vec2(0.0f), kRadius - kHalfWidth, kHalfWidth);
}
constexpr std::array<SpritePicture, 2> kRound{SpritePicture{"Circle", circle}, SpritePicture{"Ring", ring}};

// Pictures span [-1, 1] on both axes, y up; a pixel is covered as far as the edge lies past its
// centre, which gives a pixel-wide soft edge.
SpriteMask draw(const SpritePicture& picture) {
    SpriteMask mask{kMaskSize, std::vector<std::uint8_t>(kMaskSize * kMaskSize)};
    for (int y = 0; y < kMaskSize; ++y) {
        for (int x = 0; x < kMaskSize; ++x) {
            const glm::vec2 p((x + 0.5f) * kPixel - 1.0f, 1.0f - (y + 0.5f) * kPixel);
            const float in = std::clamp(0.5f - picture.distance(p) / kPixel, 0.0f, 1.0f);
            mask.coverage[static_cast<std::size_t>(y * kMaskSize + x)] = static_cast<std::uint8_t>(std::lround(in * 255.0f));
        }
    }
    return mask;
}

struct Sprite {
    const SpritePicture* picture;
    std::once_flag drawn;
    SpriteMask mask;
};

struct Sprites {
    std::vector<std::string_view> names;
    std::deque<Sprite> sprites;  // a once_flag cannot move
};

Sprites& sprites() {
    static Sprites all = [] {
        Sprites s;
        for (const auto& list : {std::span<const SpritePicture>(kRound), iconPictures()}) {
            for (const SpritePicture& picture : list) {
                s.names.push_back(picture.name);
                s.sprites.emplace_back().picture = &picture;
            }
        }
        return s;
    }();
    return all;
}

}  // namespace

const SpriteMask* builtInSprite(std::string_view name) {
    Sprites& s = sprites();
    const auto found = std::find(s.names.begin(), s.names.end(), name);
    if (found == s.names.end()) return nullptr;
    Sprite& sprite = s.sprites[static_cast<std::size_t>(found - s.names.begin())];
    std::call_once(sprite.drawn, [&sprite] { sprite.mask = draw(*sprite.picture); });
    return &sprite.mask;
}

std::span<const std::string_view> builtInSpriteNames() { return sprites().names; }

std::string unknownSpriteProblem(std::string_view name) {
    const auto names = builtInSpriteNames();
    if (std::find(names.begin(), names.end(), name) != names.end()) return {};
    return fmt::format("no built-in sprite is called \"{}\"; the sprites are {}", name,
                       fmt::join(builtInSpriteNames(), ", "));
}

}  // namespace engine
