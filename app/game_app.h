#pragma once
// The program without its command line: sets up the engine, the saved data, the resource
// folder, the trace, input, sound, physics and (unless headless) the window and renderer, then
// runs frames.
// `frame()` runs exactly one, so any host loop (a terminal, a browser) can drive it.

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/app_options.h"
#include "engine/audio/clip_library.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/publisher/publisher.h"

class Autoplay;
class DemoShots;
class LevelLog;
class Trace;
namespace engine {
class Audio;
class EventSystem;
class Input;
class Physics;
class Platform;
class RenderWorld;
class Renderer;
struct WindowSettings;
}  // namespace engine

// Start-up failed for a reason the player can fix (a path, a permission); the message says it.
class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GameApp {
public:
    // Headless runs advance by this much per frame, as fast as the CPU allows.
    static constexpr float kHeadlessFrame = 1.0f / 60.0f;
    // A headless run with no limit given stops after this much game time.
    static constexpr double kDefaultHeadlessSeconds = 60.0;
    // A window draws at most this often (240 frames a second).
    static constexpr double kShortestWindowFrame = 1.0 / 240.0;

    explicit GameApp(AppOptions options);
    ~GameApp();

    // Runs one frame; false once the run is over (or the window was closed).
    bool frame();
    // Runs frames until the run is over or `stop` turns non-zero; returns the exit code.
    int run(const volatile std::sig_atomic_t* stop = nullptr);

    engine::Engine& engine() { return engine_; }
    // Where fingers and the mouse arrive; tests and the bot press through it.
    engine::Input& input() { return *input_; }
    long framesRun() const { return framesRun_; }
    // Whether frames are drawn (a window, or a hidden one for a screenshot).
    bool hasWindow() const { return platform_ != nullptr; }
    // Where the level reports go: kept here and appended to reports.ndjson in the data folder.
    const engine::Publisher& publisher() const { return publisher_; }
    // Levels that have ended so far, when the bot plays; 0 otherwise.
    int levelsEnded() const;

private:
    void onSceneLoaded(const engine::Scene& scene);
    void openWindow();
    void openShotsWindow();
    void takeShot();
    void openAudio();
    bool steppedExactly() const;
    // The renderer draws every frame (a window, shown or hidden for --screenshot); else only
    // the frames the demo's pictures keep.
    bool drawsEveryFrame() const { return platform_ && !options_.headless; }
    engine::WindowSettings windowSettings(bool hidden) const;
    float nextFrameStep();
    bool running();

    // Installs one of the run's services (the store, the publisher kit) as the current one for
    // as long as the app (or its partly built members, when start-up fails) lives.
    template <class T>
    struct Current {
        explicit Current(T& service) { T::setCurrent(&service); }
        ~Current() { T::setCurrent(nullptr); }
        Current(const Current&) = delete;
        Current& operator=(const Current&) = delete;
    };

    AppOptions options_;
    engine::Engine engine_;
    engine::Prefs prefs_;
    Current<engine::Prefs> currentPrefs_{prefs_};
    // The publisher kit's reports go to the same folder; made before the trace, which listens
    // to it.
    engine::Publisher publisher_{prefs_.dir()};
    Current<engine::Publisher> currentPublisher_{publisher_};
    std::unique_ptr<Trace> trace_;
    // Made before the scenes and gone after them (members go in reverse order, and the
    // destructor unloads the scenes first): the event system listens to the input.
    engine::ClipLibrary clips_;
    std::unique_ptr<engine::Audio> audio_;
    std::unique_ptr<engine::Physics> physics_;
    std::unique_ptr<engine::Input> input_;
    std::unique_ptr<engine::EventSystem> eventSystem_;
    // Kept by headless runs too, so cameras project for the UI the same way; the renderer and
    // the platform's window exist only when the run draws.
    std::unique_ptr<engine::RenderWorld> renderWorld_;
    std::unique_ptr<engine::Platform> platform_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<Autoplay> autoplay_;
    std::unique_ptr<LevelLog> levelLog_;
    std::unique_ptr<DemoShots> shots_;
    bool shotsFailed_ = false;
    std::chrono::steady_clock::time_point lastFrame_;
    bool screenshotFailed_ = false;
    long framesRun_ = 0;
    long frameLimit_ = std::numeric_limits<long>::max();
    double timeLimit_ = std::numeric_limits<double>::infinity();  // game seconds; windows only
};
