#pragma once
// The icons among the built-in sprites, named by what they show so game data can pick one for
// any purpose: "Icon/Crosshair" (a sight), "Icon/Spread" (a fan of pellets from a muzzle),
// "Icon/Bomb" (a round bomb with a lit fuse), "Icon/Sword", "Icon/Lightning", "Icon/Heart",
// "Icon/Chevrons" (two pointing right), "Icon/Signal" (waves spreading from a point),
// "Icon/Bullets" (three cartridges), "Icon/Clock", "Icon/Target" (a bullseye), "Icon/Arrow"
// (flying right), "Icon/Star", "Icon/Plus", "Icon/Check" (a tick) and "Icon/Pause" (two
// upright bars).
//
// Every icon is solid shapes, most of each well inside its edge (thin lines vanish at 64 px on
// a phone), no two alike in outline, and keeps clear of its square's corners, where a round
// button or a panel's rounded corner would cut it.

#include <span>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

// A picture over [-1, 1] on both axes, y up, as its signed distance (see distance_shape.h).
struct SpritePicture {
    std::string_view name;
    float (*distance)(glm::vec2 p);
};

std::span<const SpritePicture> iconPictures();

}  // namespace engine
