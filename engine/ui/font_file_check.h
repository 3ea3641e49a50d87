#pragma once
// What a font file must be before FreeType reads it: TrueType or OpenType (a collection of
// them too), with every table its directory lists inside the file.
//
// FreeType also reads WOFF, Type 1, PCF and other formats, each with its own decoder; the game
// ships none of them, so none of that code sees a file a player swapped in. And FreeType skips
// a table that runs past the end of the file and reads on without it, so a file cut short
// could pass for a font that lost its kerning or its names; the player hears it is damaged.

#include <cstdint>
#include <span>
#include <string>

namespace engine {

// Throws AssetError naming `name` and the problem.
void checkFontFile(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace engine
