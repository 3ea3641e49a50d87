#pragma once
// Platform: the window, its graphics context and the event pump, behind one interface so the
// program runs the same with a desktop window, a phone's screen or no screen at all.
// Platform::open gives a window when it can and the headless platform when it cannot, with one
// log line saying why; nothing about a missing display is fatal.

#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace engine {

class InputSink;

struct WindowSettings {
    std::string title = "Ring Squad";
    glm::ivec2 size{540, 960};  // portrait, in screen points (a high-DPI screen has more pixels)
    // A hidden window draws and reads back like a shown one (screenshots, tests), so it also
    // accepts a display-less video driver; a shown one needs a real display.
    bool hidden = false;
    bool gles = false;  // ask for GLES 3.0 before desktop GL 3.3 (phones, the web)
};

class Platform {
public:
    // A window with a current GL 3.3 core (or GLES 3.0) context, or the headless platform
    // (logged in one line with the reason) when there is no display or no such context.
    static std::unique_ptr<Platform> open(const WindowSettings& settings);
    // The window alone: null, with the reason in `whyNot` (one line), when it cannot be had.
    static std::unique_ptr<Platform> openWindow(const WindowSettings& settings, std::string& whyNot);
    static std::unique_ptr<Platform> headless(glm::ivec2 size = WindowSettings{}.size);

    virtual ~Platform() = default;

    // True when there is a GL context to draw into.
    virtual bool hasGraphics() const = 0;
    // Hands the pending events to the input sink; false once quitting was asked (the window
    // closed, Ctrl+C, requestQuit).
    virtual bool pumpEvents() = 0;
    // Shows the frame drawn since the last call.
    virtual void present() = 0;
    // Size of the framebuffer in pixels.
    virtual glm::ivec2 drawableSize() const = 0;

    void setInputSink(InputSink* sink) { sink_ = sink; }
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

protected:
    InputSink* sink_ = nullptr;
    bool quit_ = false;
};

}  // namespace engine
