#pragma once
// Built-in sprites: pictures the engine draws itself, so round UI elements (the joystick's base
// and ball, markers) and icons need no image files. Each is a square coverage mask, one byte
// per pixel, rows top first, that the renderer tints with the element's colour; any other
// sprite name is drawn as a plain rectangle of that colour.
//
// "Circle" is a filled disc touching the square's sides, "Ring" that disc's outline, a tenth of
// its diameter thick. The "Icon/..." sprites are solid pictures named by what they show (see
// icon_pictures.h), sized to read on a phone at 64 px and up. Data that names a sprite checks
// the name while it loads, so a typo is an error naming the file instead of a blank rectangle.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SpriteMask {
    int size = 0;  // pixels per side
    std::vector<std::uint8_t> coverage;
};

// The mask of a built-in sprite, nullptr for any other name. A mask is drawn the first time its
// sprite is asked for and kept for the rest of the run.
const SpriteMask* builtInSprite(std::string_view name);

// Every name builtInSprite knows: the round sprites, then the icons.
std::span<const std::string_view> builtInSpriteNames();

// Empty for a built-in sprite's name; otherwise what a loader reports of it (to
// AssetReader::fail): the unknown name and the names it could have meant.
std::string unknownSpriteProblem(std::string_view name);

}  // namespace engine
