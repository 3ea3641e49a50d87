#include "engine/render/screenshot.h"

#include <epoxy/gl.h>

#include "engine/core/file_replace.h"
#include "engine/core/log.h"

// The implementation lives here, with internal linkage, so it can never clash with another
// copy of stb linked into the program.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

Screenshot Screenshot::capture(glm::ivec2 size) {
    Screenshot s;
    if (size.x <= 0 || size.y <= 0) return s;
    s.size_ = size;
    s.rgba_.resize(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, s.rgba_.data());
    return s;
}

glm::u8vec4 Screenshot::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= size_.x || y >= size_.y) return glm::u8vec4(0);
    const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.x) + static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool Screenshot::savePng(const std::string& path) const {
    if (size_.x <= 0 || size_.y <= 0) {
        log::error("screenshot {}: nothing was drawn to save", path);
        return false;
    }
    // PNG rows go top first: start at the last row GL read and step backwards.
    const int stride = size_.x * 4;
    const std::uint8_t* lastRow = rgba_.data() + static_cast<std::size_t>(size_.y - 1) * static_cast<std::size_t>(stride);
    // Encoded in memory, then written whole: a failed write (a full disk, a size limit) leaves
    // no truncated picture behind and is reported.
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, size_.x, size_.y, 4, lastRow, -stride)) {
        log::error("screenshot {}: the picture cannot be encoded", path);
        return false;
    }
    std::string failure;
    if (!replaceFile(path, png, failure)) {
        log::error("screenshot {} not saved: {}", path, failure);
        return false;
    }
    return true;
}

}  // namespace engine
