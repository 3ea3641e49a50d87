#include "engine/platform/sdl_platform.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/platform/input_sink.h"

#if defined(RINGSQUAD_X11) && defined(SDL_VIDEO_DRIVER_X11)
#define RINGSQUAD_WATCH_X11 1
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace engine {

namespace {

struct ContextKind {
    int profile;
    int major, minor;
    const char* name;
};
constexpr ContextKind kDesktop{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "GL 3.3 core"};
constexpr ContextKind kGles{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "GLES 3.0"};

std::string sdlError() {
    std::string e = SDL_GetError();
    for (char& c : e)
        if (c == '\n' || c == '\r') c = ' ';
    return e.empty() ? "unknown SDL error" : e;
}

// SDL quietly falls back to its offscreen driver when there is no display; a window the
// player can never see is no window, unless someone asked for that driver on purpose.
bool hasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const bool displayless = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    return !displayless || std::getenv("SDL_VIDEODRIVER") != nullptr;
}

bool contextIsEnough(const ContextKind& kind) {
    const bool desktop = epoxy_is_desktop_gl();
    if (desktop != (kind.profile != SDL_GL_CONTEXT_PROFILE_ES)) return false;
    return epoxy_gl_version() >= kind.major * 10 + kind.minor;
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::open(const WindowSettings& settings, std::string& whyNot) {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // a mouse is a mouse, not a finger
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
#if defined(__linux__) && !defined(__ANDROID__)
    // With no XDG_RUNTIME_DIR no Wayland compositor can be reached, and libwayland says so on
    // stderr while SDL probes for one; skip the probe, so the one line about the display is ours.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("XDG_RUNTIME_DIR")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,offscreen");
#endif
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        whyNot = fmt::format("no display ({})", sdlError());
        return nullptr;
    }
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());  // from here on its destructor cleans up
    if (!settings.hidden && !hasDisplay()) {
        whyNot = "no display (set DISPLAY or WAYLAND_DISPLAY)";
        return nullptr;
    }

    const ContextKind order[2] = {settings.gles ? kGles : kDesktop, settings.gles ? kDesktop : kGles};
    std::string failures[2];
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ContextKind& kind = order[attempt];
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        p->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      settings.size.x, settings.size.y, flags);
        if (p->window_) p->context_ = SDL_GL_CreateContext(p->window_);
        if (p->context_ && contextIsEnough(kind)) break;
        failures[attempt] = p->context_ ? fmt::format("{} is too old", kind.name) : sdlError();
        if (p->context_) SDL_GL_DeleteContext(p->context_);
        if (p->window_) SDL_DestroyWindow(p->window_);
        p->context_ = nullptr;
        p->window_ = nullptr;
    }
    if (!p->context_) {
        // Both attempts usually fail for one reason (a driver without GL): say it once.
        const std::string why = failures[0] == failures[1]
                                    ? failures[0]
                                    : fmt::format("{}: {}; {}: {}", order[0].name, failures[0], order[1].name, failures[1]);
        whyNot = fmt::format("no GL 3.3 or GLES 3.0 context ({})", why);
        return nullptr;
    }
    // A shown window waits for the display's refresh; a hidden one has no refresh to wait for.
    SDL_GL_SetSwapInterval(settings.hidden ? 0 : 1);
    p->refreshSizes();
    p->watchDisplay();
    return p;
}

SdlPlatform::~SdlPlatform() {
#ifdef RINGSQUAD_WATCH_X11
    if (previousDisplayError_) XSetIOErrorHandler(previousDisplayError_);
#endif
    // Taking the window down waits for the server's answer, which never comes from a dead
    // connection; the program is ending, and what SDL holds goes with it.
    if (displayLost_) return;
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

// Xlib's answer to a connection gone for good is to print a line and exit(1) from inside
// whatever call noticed it. Its per-display exit handler, when it returns, leaves the
// connection marked dead (every later call a no-op) and the program running, so the run ends
// through its own shutdown, with the same exit code as a closed window.
void SdlPlatform::watchDisplay() {
#ifdef RINGSQUAD_WATCH_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // The process-wide handler would exit before the display's own one is reached.
    previousDisplayError_ = XSetIOErrorHandler(&SdlPlatform::onDisplayError);
    XSetIOErrorExitHandler(info.info.x11.display, &SdlPlatform::onDisplayLost, this);
#endif
}

int SdlPlatform::onDisplayError(_XDisplay*) { return 0; }

void SdlPlatform::onDisplayLost(_XDisplay*, void* self) {
    // Xlib calls it once: the connection stays marked dead.
    log::warn("the window's display connection was lost; ending the run");
    auto* platform = static_cast<SdlPlatform*>(self);
    platform->displayLost_ = true;
    platform->quit_ = true;
}

bool SdlPlatform::pumpEvents() {
    if (displayLost_) return false;
    SDL_Event e;
    while (!displayLost_ && SDL_PollEvent(&e)) handle(e);
    return !quit_;
}

void SdlPlatform::present() {
    if (!displayLost_) SDL_GL_SwapWindow(window_);
}

void SdlPlatform::refreshSizes() {
    SDL_GetWindowSize(window_, &windowSize_.x, &windowSize_.y);
    SDL_GL_GetDrawableSize(window_, &drawable_.x, &drawable_.y);
}

glm::vec2 SdlPlatform::mousePixels(int x, int y) const {
    const glm::vec2 scale = windowSize_.x > 0 && windowSize_.y > 0
                                ? glm::vec2(drawable_) / glm::vec2(windowSize_)
                                : glm::vec2(1.0f);
    return {x * scale.x, drawable_.y - y * scale.y};
}

int SdlPlatform::fingerSlot(std::int64_t finger, bool claim) {
    for (int i = 0; i < kMaxFingers; ++i)
        if (fingerDown_[i] && fingers_[i] == finger) return i;
    if (!claim) return -1;
    for (int i = 0; i < kMaxFingers; ++i) {
        if (!fingerDown_[i]) {
            fingerDown_[i] = true;
            fingers_[i] = finger;
            return i;
        }
    }
    return -1;  // more fingers than anyone steers with: the extra ones are ignored
}

void SdlPlatform::loseFocus() {
    // A hidden window (screenshots, tests) never has the focus, so it never pauses anything.
    if (!focused_) return;
    focused_ = false;
    if (sink_) sink_->windowFocusLost();
}

void SdlPlatform::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) refreshSizes();
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
                focused_ = true;
            // Minimising usually loses the focus as well: one notice for both.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                loseFocus();
            break;
        // A phone sends the app to the background (a call, the home button) without window events.
        case SDL_APP_WILLENTERBACKGROUND:
            loseFocus();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            focused_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as mouse events; they are handled as fingers below.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down == mouseDown_) break;
            mouseDown_ = down;
            if (!sink_) break;
            const glm::vec2 at = mousePixels(e.button.x, e.button.y);
            if (down) sink_->pointerDown(InputSink::kMouse, at);
            else sink_->pointerUp(InputSink::kMouse, at);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_ && sink_)
                sink_->pointerMove(InputSink::kMouse, mousePixels(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const int id = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            const glm::vec2 at{e.tfinger.x * drawable_.x, (1.0f - e.tfinger.y) * drawable_.y};
            if (e.type == SDL_FINGERUP) fingerDown_[id] = false;
            if (!sink_) break;
            if (e.type == SDL_FINGERDOWN) sink_->pointerDown(id, at);
            else if (e.type == SDL_FINGERMOTION) sink_->pointerMove(id, at);
            else sink_->pointerUp(id, at);
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
