#pragma once
// Built-in sprites: pictures the engine draws itself, so round UI elements (the joystick's base
// and ball, markers) need no image files. Each is a square coverage mask, one byte per pixel,
// rows top first, that the renderer tints with the element's colour; any other sprite name is
// drawn as a plain rectangle of that colour.

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

struct SpriteMask {
    int size = 0;  // pixels per side
    std::vector<std::uint8_t> coverage;
};

// "Circle" (a filled disc touching the square's sides) or "Ring" (that disc's outline, a tenth
// of its diameter thick), made on first use; nullptr for any other name.
const SpriteMask* builtInSprite(std::string_view name);

}  // namespace engine
