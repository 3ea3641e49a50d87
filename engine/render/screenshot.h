#pragma once
// Screenshot: the pixels of the frame just drawn, read back from the GL framebuffer before it is
// presented, and saved as PNG (stb_image_write). Pixel coordinates start at the bottom-left,
// like the camera's screen points, so a test can look up where a projected point landed.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Screenshot {
public:
    // Reads the current framebuffer's `size` pixels (needs a current GL context).
    static Screenshot capture(glm::ivec2 size);

    glm::ivec2 size() const { return size_; }
    // RGBA at (x, y) from the bottom-left; outside the picture, transparent black.
    glm::u8vec4 at(int x, int y) const;

    // Replaces the file whole (see engine/core/file_replace.h); false, with a log line naming
    // the file and the cause, when it cannot be written.
    bool savePng(const std::string& path) const;

private:
    glm::ivec2 size_{0};
    std::vector<std::uint8_t> rgba_;  // rows bottom first, as GL reads them
};

}  // namespace engine
