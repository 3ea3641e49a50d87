/*
 * Decodes a PNG through stb_image into RGBA bytes that a test can sample by point; stb's
 * implementation is compiled here, for PNG alone.
 */
#include "tests/support/png_file.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace testsupport {

glm::u8vec4 PngFile::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= size.x || y >= size.y) return glm::u8vec4(0);
    // Flips y, since rows are stored top first: in a 4x3 picture, (1, 0) gives (2 * 4 + 1) * 4 =
    // 36.
    const std::size_t i = (static_cast<std::size_t>(size.y - 1 - y) * size.x + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

std::optional<PngFile> readPng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) return std::nullopt;
    PngFile png{{w, h}, std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(w) * h * 4)};
    stbi_image_free(pixels);
    return png;
}

}  // namespace testsupport
