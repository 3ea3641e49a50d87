/*
 * Ties the Platform factories to the SDL and headless classes; open() falls back from one to the
 * other, so its callers check hasGraphics() instead of null.
 */
#include "engine/platform/platform.h"

#include "engine/core/log.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/sdl_platform.h"

namespace engine {

std::unique_ptr<Platform> Platform::open(const WindowSettings& settings) {
    std::string whyNot;
    // On null, SdlPlatform::open has already cleaned up and filled whyNot.
    if (std::unique_ptr<Platform> window = openWindow(settings, whyNot)) return window;
    log::warn("no window: {}; running headless", whyNot);
    return headless(settings.size);
}

std::unique_ptr<Platform> Platform::openWindow(const WindowSettings& settings, std::string& whyNot) {
    // Converts to the base pointer; null stays null.
    return SdlPlatform::open(settings, whyNot);
}

std::unique_ptr<Platform> Platform::headless(glm::ivec2 size) { return std::make_unique<HeadlessPlatform>(size); }

}  // namespace engine
