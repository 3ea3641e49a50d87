#pragma once
// SDL2 platform: a resizable window with a GL context made through SDL and loaded by
// libepoxy, and the SDL event pump translated for the input sink (pointers, and the window
// losing focus, being minimised or sent to the background). SDL stays inside the .cpp.
// On X11 a lost display connection ends the run like a closed window, instead of Xlib ending
// the program on the spot.

#include <array>
#include <cstdint>
#include <string>

#include "engine/platform/platform.h"

struct SDL_Window;
union SDL_Event;
struct _XDisplay;  // Xlib's Display

namespace engine {

class SdlPlatform final : public Platform {
public:
    // Null with `whyNot` filled (one line) when SDL, the window or the context fails.
    static std::unique_ptr<SdlPlatform> open(const WindowSettings& settings, std::string& whyNot);
    ~SdlPlatform() override;

    bool hasGraphics() const override { return true; }
    bool pumpEvents() override;
    void present() override;
    glm::ivec2 drawableSize() const override { return drawable_; }

private:
    SdlPlatform() = default;
    void handle(const SDL_Event& e);
    void loseFocus();
    void refreshSizes();
    glm::vec2 mousePixels(int x, int y) const;
    int fingerSlot(std::int64_t finger, bool claim);
    void watchDisplay();
    static int onDisplayError(_XDisplay* display);
    static void onDisplayLost(_XDisplay* display, void* self);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    glm::ivec2 windowSize_{0};
    glm::ivec2 drawable_{0};
    bool mouseDown_ = false;
    bool focused_ = false;  // from the window's first focus to its next loss
    // The X server dropped the connection (the window killed from outside, the server gone):
    // nothing more may be asked of it, not even to take the window down.
    bool displayLost_ = false;
    int (*previousDisplayError_)(_XDisplay*) = nullptr;
    // Touches keep small ids for as long as they are down; SDL's finger ids are opaque.
    static constexpr int kMaxFingers = 10;
    std::array<std::int64_t, kMaxFingers> fingers_{};
    std::array<bool, kMaxFingers> fingerDown_{};
};

}  // namespace engine
