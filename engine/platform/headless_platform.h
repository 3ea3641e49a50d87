#pragma once
// Headless platform: no window, GL context or event source. Used by --headless runs, by tests
// and as the fallback when no window can be opened; input comes only from injection.

#include "engine/platform/platform.h"

namespace engine {

class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(glm::ivec2 size) : size_(size) {}

    bool hasGraphics() const override { return false; }
    bool pumpEvents() override { return !quit_; }
    void present() override {}
    glm::ivec2 drawableSize() const override { return size_; }

private:
    glm::ivec2 size_;
};

}  // namespace engine
