/*
 * Opens a platform, headless or with a hidden SDL window, and checks what it reports to its owner
 * and to its input sink. The window tests queue made-up SDL events through the fixture's helpers;
 * nothing reaches the sink until pumpEvents() reads the queue, after which the recorded lines are
 * compared as a whole. The fallback test instead changes the environment SDL looks at, so that
 * opening a window fails in several ways. Where no window can be opened, the window tests are
 * skipped rather than failed.
 */
#include "engine/platform/platform.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/input_sink.h"
#include "tests/engine/render/gl_fixture.h"
#include "tests/support/software_gl.h"

namespace {

using engine::InputSink;
using engine::Platform;

// Sets (or clears) an environment variable for one test and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied, because the pointer from getenv may no longer hold once the
        // variable is changed.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // The optional keeps "was not set" apart from "was set but empty", so each is put back as it
    // was.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the callers here pass
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Turns each call into one line of text, so that a single comparison checks kind, pointer id,
// position and order together.
struct Recorder : InputSink {
    std::vector<std::string> seen;
    void pointerDown(int id, glm::vec2 p) override { seen.push_back(fmt::format("down {} {},{}", id, p.x, p.y)); }
    void pointerMove(int id, glm::vec2 p) override { seen.push_back(fmt::format("move {} {},{}", id, p.x, p.y)); }
    void pointerUp(int id, glm::vec2 p) override { seen.push_back(fmt::format("up {} {},{}", id, p.x, p.y)); }
    void windowFocusLost() override { seen.push_back("focus lost"); }
};

engine::WindowSettings hiddenWindow() {
    engine::WindowSettings s;
    // Width and height differ, so swapped axes or a flip by the wrong side would show in the
    // expected pixels.
    s.size = {200, 400};
    s.hidden = true;
    return s;
}

TEST(PlatformHeadless, HasNoGraphicsAndRunsUntilAskedToQuit) {
    auto p = Platform::headless({300, 500});
    EXPECT_FALSE(p->hasGraphics());
    EXPECT_EQ(p->drawableSize(), glm::ivec2(300, 500));
    EXPECT_TRUE(p->pumpEvents());
    // Presenting must be harmless when there is nothing to draw to.
    p->present();
    p->requestQuit();
    EXPECT_FALSE(p->pumpEvents());
}

// No way to open a window is never fatal: one line says why, and the run goes on headless.
TEST(PlatformFallback, NoDisplayOrNoGlGivesHeadlessWithOneLine) {
    struct Case {
        const char* name;
        const char* driver;  // SDL_VIDEODRIVER; null: SDL picks, with no display to find
        bool hidden;
        const char* says;
    };
    const Case cases[] = {
        {"a driver with no GL", "dummy", true, "no GL 3.3 or GLES 3.0 context"},
        {"a shown window with no display", nullptr, false, "no display"},
        {"a driver that does not exist", "no-such-driver", true, "no display"},
    };
    // The fallback lines are provoked on purpose, so they are kept off the console; the capture
    // below still gets them.
    engine::log::setConsoleLevel(spdlog::level::off);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These three last for one round of the loop, so each case starts from the original
        // environment.
        ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
        ScopedEnv x11("DISPLAY", nullptr);
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        engine::log::Capture log;
        engine::WindowSettings settings = hiddenWindow();
        settings.hidden = c.hidden;
        auto p = Platform::open(settings);
        EXPECT_FALSE(p->hasGraphics());
        EXPECT_EQ(p->drawableSize(), settings.size);
        EXPECT_EQ(log.texts().size(), 1u);
        // Calling front() on an empty vector is undefined, and the count check above does not stop
        // the test.
        if (log.texts().empty()) continue;
        const std::string line = log.texts().front();
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(line.rfind("no window: ", 0), 0u) << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        EXPECT_NE(line.find("; running headless"), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
    // The loop uses only EXPECT checks, which do not return early, so a failed case still gets
    // here and the console comes back for later tests.
    engine::log::setConsoleLevel(spdlog::level::trace);
}

class PlatformWindow : public testing::Test {
protected:
    void SetUp() override {
        testsupport::useSoftwareGl();
        platform = Platform::open(hiddenWindow());
        testsupport::pinGlDrivers();
        // Skipping returns from SetUp, and the test body is then not run, so the tests can rely on
        // a window being there.
        if (!platform->hasGraphics()) GTEST_SKIP() << "no window can be opened here";
        platform->setInputSink(&sink);
    }

    // Takes the event by value to stamp the time on it; SDL copies it into its queue, so the local
    // may go away.
    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
    }
    // SDL gives finger positions as fractions of the window, from 0 to 1, with y counted from the
    // top.
    void finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    // `which` names the mouse; SDL_TOUCH_MOUSEID there marks an event that SDL made out of a
    // touch.
    void mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void mouseMove(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }

    void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        push(e);
    }
    void app(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        push(e);
    }

    std::unique_ptr<Platform> platform;
    Recorder sink;
};

TEST_F(PlatformWindow, OpensAPortraitFramebufferOfTheAskedSize) {
    EXPECT_EQ(platform->drawableSize(), glm::ivec2(200, 400));
    EXPECT_TRUE(platform->pumpEvents());
}

// Fingers keep small ids while down (SDL's are opaque) and report pixels from the bottom-left.
TEST_F(PlatformWindow, FingersGetSmallIdsAndBottomLeftPixels) {
    // On the 200 by 400 window, 0.25 across is pixel 50, and 0.75 down is (1 - 0.75) * 400 = 100
    // up from the bottom.
    finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f);
    finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 9001, 0.5f, 0.25f);
    finger(SDL_FINGERUP, 9001, 0.5f, 0.25f);
    // Finger 42 still holds id 1, so the lowest free id is 0. The top right corner maps to the
    // full size, 200,400.
    finger(SDL_FINGERDOWN, 7, 1.0f, 0.0f);  // takes the freed id 0
    finger(SDL_FINGERUP, 42, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 555, 0.1f, 0.1f);  // never went down: ignored
    EXPECT_TRUE(platform->pumpEvents());
    EXPECT_EQ(sink.seen, (std::vector<std::string>{"down 0 50,100", "down 1 100,200", "move 0 100,300", "up 0 100,300",
                                                   "down 0 200,400", "up 1 100,200"}));
}

// The left button is the mouse pointer, reported only while down; touches that SDL also
// reports as mouse events are not counted twice.
TEST_F(PlatformWindow, TheLeftButtonDragsTheMousePointer) {
    mouseMove(10, 10);  // hovering: nothing
    mouseButton(SDL_MOUSEBUTTONDOWN, 20, 300);
    mouseMove(30, 100);
    // Another button pressed during the drag adds no line and does not end the drag.
    mouseButton(SDL_MOUSEBUTTONDOWN, 30, 100, SDL_BUTTON_RIGHT);
    mouseButton(SDL_MOUSEBUTTONUP, 40, 0);
    mouseButton(SDL_MOUSEBUTTONDOWN, 40, 0, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    mouseMove(41, 0, SDL_TOUCH_MOUSEID);
    EXPECT_TRUE(platform->pumpEvents());
    // The mouse has id -1, which no finger can have, as theirs count up from 0. Here y is in
    // pixels from the top: 300 becomes 400 - 300 = 100.
    EXPECT_EQ(sink.seen, (std::vector<std::string>{"down -1 20,100", "move -1 30,300", "up -1 40,400"}));
}

// The game pauses when the player turns away: once per turning away, however many ways the
// system says so, and never for a window that had no focus to lose (a hidden one).
TEST_F(PlatformWindow, LosingTheFocusIsNoticedOncePerTurningAway) {
    struct Step {
        const char* name;
        std::vector<Uint8> windowEvents;
        Uint32 appEvent;  // 0 for none, sent after the window events
        // A running total, since the recorder is not cleared between steps.
        int noticesSoFar;
    };
    // The steps build on each other. Once a notice is given, further signs of the same turning
    // away are ignored until the window gains focus, is restored or comes back to the foreground.
    // That is why the last step counts again, 2 to 3, with no focus event before it.
    const Step steps[] = {
        {"a window that never had focus", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}, 0, 0},
        {"focus gained, then lost and minimised", {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST,
                                                    SDL_WINDOWEVENT_MINIMIZED}, 0, 1},
        {"restored, then sent to the background", {SDL_WINDOWEVENT_RESTORED}, SDL_APP_WILLENTERBACKGROUND, 2},
        {"back in the foreground", {}, SDL_APP_DIDENTERFOREGROUND, 2},
        {"minimised", {SDL_WINDOWEVENT_MINIMIZED}, 0, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (const Uint8 event : step.windowEvents) window(event);
        if (step.appEvent != 0) app(step.appEvent);
        EXPECT_TRUE(platform->pumpEvents());
        EXPECT_EQ(std::count(sink.seen.begin(), sink.seen.end(), "focus lost"), step.noticesSoFar);
    }
}

TEST_F(PlatformWindow, ClosingTheWindowOrCtrlCQuits) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;  // what SDL sends for the window's close button and for SIGINT
    push(quit);
    // The pump that reads the quit event already answers false, and the request can still be asked
    // for afterwards.
    EXPECT_FALSE(platform->pumpEvents());
    EXPECT_TRUE(platform->quitRequested());
}

}  // namespace
