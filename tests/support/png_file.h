#pragma once
// Reads back a PNG the program wrote (a --screenshot), so a test can look at what a player
// would have seen.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace testsupport {

struct PngFile {
    glm::ivec2 size{0};
    std::vector<std::uint8_t> rgba;  // rows top first, as stored

    // RGBA at (x, y) counted from the bottom-left, like screen points and the input's
    // pointers; outside the picture, transparent black.
    glm::u8vec4 at(int x, int y) const;
};

// Nothing when the file is missing or not a PNG.
std::optional<PngFile> readPng(const std::string& path);

}  // namespace testsupport
