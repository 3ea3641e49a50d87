#include "app/game_app.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <thread>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/autoplay.h"
#include "app/demo_shots.h"
#include "app/level_log.h"
#include "app/scenes.h"
#include "app/trace.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/file_replace.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/platform.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "game/core/game_layers.h"
#include "game/core/scene_index.h"

namespace fs = std::filesystem;

namespace {

fs::path usableDataDir(const std::string& requested) {
    const fs::path dir = requested.empty() ? engine::defaultDataDir() : fs::path(requested);
    if (dir.empty()) throw StartupError("no data directory: set HOME or XDG_DATA_HOME, or pass --data-dir DIR");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw StartupError(fmt::format("data directory {} cannot be created: {}", dir.string(), ec.message()));
    // Progress is saved here later; find out now rather than lose a won chapter then.
    std::string failure;
    if (!engine::probeWritable(dir / ".ringsquad-write-test", failure))
        throw StartupError(fmt::format("data directory {} is not writable: {}", dir.string(), failure));
    return dir;
}

fs::path usableAssetsDir(const std::string& requested) {
    const fs::path dir = requested.empty() ? fs::path(RINGSQUAD_ASSETS_DIR) : fs::path(requested);
    std::error_code ec;
    if (!fs::is_directory(dir / "Resources", ec))
        throw StartupError(fmt::format("assets folder {} has no Resources folder", dir.string()));
    return dir;
}

// The labels' font: the one shipped with the assets, else the system's DejaVu Sans.
std::shared_ptr<const engine::Font> loadFont(const fs::path& assetsDir) {
    constexpr const char* kFile = "DejaVuSans.ttf";
    const fs::path shipped = assetsDir / "fonts" / kFile;
    const fs::path system = fs::path("/usr/share/fonts/truetype/dejavu") / kFile;
    std::error_code ec;
    for (const fs::path& path : {shipped, system})
        if (fs::is_regular_file(path, ec)) return engine::Font::load(path.string());  // a broken one says so
    throw StartupError(fmt::format("no font: {} is in neither {} nor {} (install fonts-dejavu-core)", kFile,
                                   shipped.parent_path().string(), system.parent_path().string()));
}

}  // namespace

GameApp::GameApp(AppOptions options)
    : options_(std::move(options)), engine_(options_.seed), prefs_(usableDataDir(options_.dataDir)) {
    double seconds = options_.seconds;
    // "nan" and "inf" parse as numbers; neither is a length of run, and turning them into a
    // frame count is undefined.
    if (!std::isfinite(seconds) || seconds < 0.0)
        throw StartupError(fmt::format("run length {} is not a number of seconds", seconds));
    const fs::path assetsDir = usableAssetsDir(options_.assetsDir);
    engine::Resources::setRoot(assetsDir / "Resources");
    engine::Font::setDefault(loadFont(assetsDir));
    std::optional<int> firstScene = static_cast<int>(SceneIndex::Intro);
    if (!options_.scene.empty()) {
        firstScene = debugSceneIndex(options_.scene);
        if (!firstScene)
            throw StartupError(fmt::format("there is no scene called '{}' (there are: {})", options_.scene, debugSceneNames()));
    }
    // What the window and the sound say while they open goes into the trace, which opens last.
    const engine::log::Capture startUpLog;
    // The window opens once everything it could fail on first has been checked.
    renderWorld_ = std::make_unique<engine::RenderWorld>();
    // Before the renderer: what the cameras see is settled before the frame is drawn.
    engine_.addSystem(*renderWorld_);
    if (!options_.shotsDir.empty()) {
        try {
            shots_ = std::make_unique<DemoShots>(options_.shotsDir);
        } catch (const std::runtime_error& e) {
            throw StartupError(e.what());
        }
    }
    if (!options_.headless) openWindow();
    if (shots_ && !renderer_) openShotsWindow();
    renderWorld_->setNothingDrawn(!renderer_);
    openAudio();
    physics_ = std::make_unique<engine::Physics>();
    GameLayers::define(*physics_);
    engine_.addSystem(*physics_);
    // Without a window the screen is the render world's default one, so the UI lays out for
    // the size the camera projects to; a window's size is read every frame.
    input_ = std::make_unique<engine::Input>(engine_, glm::vec2(renderWorld_->screenSize()));
    if (platform_) platform_->setInputSink(input_.get());
    eventSystem_ = std::make_unique<engine::EventSystem>(*input_);
    // Synthesized only where someone can hear them: a silent run needs just how long they last.
    clips_ = engine::ClipLibrary::standard(!audio_->isSilent());
    if (options_.autoplay) {
        autoplay_ = std::make_unique<Autoplay>(engine_, *input_, options_.seed);
        levelLog_ = std::make_unique<LevelLog>(engine_, stdout, options_.clock);
    }
    // A window runs until it is closed; a screenshot is of the first frame unless told which;
    // a bot told how many levels to play plays them out.
    if (seconds <= 0.0 && options_.frames <= 0 && options_.levels <= 0) {
        if (!options_.screenshotFile.empty()) options_.frames = 1;
        else if (options_.headless) seconds = kDefaultHeadlessSeconds;
    }
    // Both limits hold: the run stops at whichever comes first.
    if (options_.frames > 0) frameLimit_ = options_.frames;
    if (seconds > 0.0 && steppedExactly()) {
        // A run longer than the frame counter can count is simply not limited by time.
        const double framesForSeconds = std::ceil(seconds / kHeadlessFrame - 1e-6);
        if (framesForSeconds < static_cast<double>(frameLimit_)) frameLimit_ = static_cast<long>(framesForSeconds);
    } else if (seconds > 0.0) {
        timeLimit_ = seconds;  // a window's frames follow the clock: count the game time they make
    }
    // Opened last of all that can fail, so a start-up that fails leaves an earlier trace whole.
    if (!options_.traceFile.empty()) {
        try {
            trace_ = std::make_unique<Trace>(engine_, options_.traceFile);
        } catch (const std::runtime_error& e) {
            throw StartupError(e.what());
        }
        for (const engine::log::Line& line : startUpLog.lines()) trace_->writeLog(line.level, line.text);
    }

    // A run that counts levels tells them instead.
    if (options_.printSceneLoads && options_.levels <= 0)
        engine_.scenes().loaded.add(engine::Delegate<const engine::Scene&>::of<&GameApp::onSceneLoaded>(this));

    registerScenes(engine_.scenes(), clips_);
    engine_.scenes().load(*firstScene);
}

GameApp::~GameApp() {
    // Unload while the trace still listens, so the last scene's destroy steps are traced.
    engine_.scenes().unloadAll();
    trace_.reset();
    if (renderer_) engine_.removeSystem(*renderer_);
    renderer_.reset();  // while its GL context (the platform's) is still there
}

engine::WindowSettings GameApp::windowSettings(bool hidden) const {
    engine::WindowSettings settings;
    settings.hidden = hidden;
    if (options_.windowWidth > 0 && options_.windowHeight > 0) settings.size = {options_.windowWidth, options_.windowHeight};
    return settings;
}

void GameApp::openWindow() {
    const engine::WindowSettings settings = windowSettings(!options_.screenshotFile.empty());
    if (settings.hidden) {
        // A screenshot cannot be taken of nothing: no falling back to headless.
        std::string whyNot;
        platform_ = engine::Platform::openWindow(settings, whyNot);
        if (!platform_) throw StartupError(fmt::format("--screenshot needs a GL context: {}", whyNot));
    } else {
        platform_ = engine::Platform::open(settings);
    }
    if (platform_->hasGraphics()) {
        try {
            renderer_ = std::make_unique<engine::Renderer>(*renderWorld_);
            engine_.addSystem(*renderer_);
        } catch (const std::runtime_error& e) {
            if (settings.hidden) throw StartupError(fmt::format("--screenshot needs a renderer: {}", e.what()));
            engine::log::warn("no renderer: {}; running headless", e.what());
        }
    }
    if (!renderer_) {
        platform_.reset();  // what failed has been said in one line
        options_.headless = true;
    }
    lastFrame_ = options_.clock();
}

// A headless run's pictures: a hidden window whose renderer draws only the frames kept. Without
// a GL context the run goes on headless, says why in one line, and fails at its end, since it
// made none of the pictures asked for.
void GameApp::openShotsWindow() {
    std::string whyNot;
    platform_ = engine::Platform::openWindow(windowSettings(true), whyNot);
    if (platform_) {
        try {
            renderer_ = std::make_unique<engine::Renderer>(*renderWorld_);
        } catch (const std::runtime_error& e) {
            whyNot = e.what();
            platform_.reset();
        }
    }
    if (!renderer_) {
        engine::log::warn("no screenshots: {}", whyNot);
        shots_.reset();
        shotsFailed_ = true;
    }
}

void GameApp::takeShot() {
    const std::optional<fs::path> file = shots_->due(*autoplay_, levelLog_->levelSeconds());
    if (!file) return;
    if (!drawsEveryFrame()) renderer_->render();
    if (engine::Screenshot::capture(platform_->drawableSize()).savePng(file->string())) {
        fmt::print("saved {}\n", file->string());
        std::fflush(stdout);
    } else {
        shotsFailed_ = true;  // the log has said why
    }
}

int GameApp::levelsEnded() const { return levelLog_ ? levelLog_->levelsEnded() : 0; }

void GameApp::openAudio() {
    // Runs without a window (headless ones, screenshots, tests) make no sound; the silent
    // backend still keeps each sound's time, so the game runs the same.
    const bool audible = platform_ && !options_.headless && options_.screenshotFile.empty();
    audio_ = audible ? engine::Audio::openDevice() : engine::Audio::silent();
    engine_.addSystem(*audio_);
}

// Headless runs and screenshots step exactly, so the same seed gives the same frames; a window
// follows the clock (the display paces it).
bool GameApp::steppedExactly() const { return !platform_ || options_.headless || !options_.screenshotFile.empty(); }

float GameApp::nextFrameStep() {
    if (steppedExactly()) return kHeadlessFrame;
    // Where the display does not pace frames (no vsync, a virtual display), drawing thousands a
    // second would only burn the battery.
    auto now = options_.clock();
    const std::chrono::duration<double> early = std::chrono::duration<double>(kShortestWindowFrame) - (now - lastFrame_);
    if (early.count() > 0.0) {
        std::this_thread::sleep_for(early);
        now = options_.clock();
    }
    const float step = std::chrono::duration<float>(now - lastFrame_).count();
    lastFrame_ = now;
    return framesRun_ == 0 ? kHeadlessFrame : step;
}

void GameApp::onSceneLoaded(const engine::Scene& scene) {
    fmt::print("frame {:>5}  t={:8.3f}s  scene {} ({}) loaded\n", engine_.time().frameCount(), engine_.time().time(),
               scene.name(), scene.index());
    std::fflush(stdout);
}

bool GameApp::frame() {
    if (!running()) return false;
    if (platform_) {
        if (!platform_->pumpEvents()) return false;  // the window was closed
        const glm::ivec2 pixels = platform_->drawableSize();
        renderWorld_->setScreenSize(pixels);
        input_->setScreenSize(pixels);
    }
    engine_.frame(nextFrameStep());
    ++framesRun_;
    if (trace_) trace_->afterFrame();
    if (autoplay_) autoplay_->afterFrame();
    if (levelLog_) levelLog_->afterFrame();
    if (shots_ && autoplay_ && renderer_) takeShot();
    if (drawsEveryFrame()) {
        if (framesRun_ == frameLimit_ && !options_.screenshotFile.empty())
            screenshotFailed_ = !engine::Screenshot::capture(platform_->drawableSize()).savePng(options_.screenshotFile);
        platform_->present();
    }
    return running();
}

bool GameApp::running() {
    if (framesRun_ >= frameLimit_ || engine_.time().time() >= timeLimit_) return false;
    // The last level is over once its result is up for the player to see (or, should the panel
    // never show, a few seconds after its end).
    constexpr double kResultWait = 5.0;
    if (options_.levels > 0 && levelsEnded() >= options_.levels)
        return !(autoplay_->resultReady() || levelLog_->secondsSinceEnd() > kResultWait);
    return true;
}

int GameApp::run(const volatile std::sig_atomic_t* stop) {
    while ((!stop || !*stop) && frame()) {
    }
    if (trace_ && !trace_->flush()) {
        std::fprintf(stderr, "ringsquad: writing the trace file %s failed\n", options_.traceFile.c_str());
        return 4;
    }
    if (screenshotFailed_ || shotsFailed_) return 5;  // the log has said which file
    // The bot came to fewer moments than there are pictures (a level lost early, a short run):
    // the game ran as it should, but whoever looks for the pictures learns here which are not there.
    if (shots_) {
        const std::vector<std::string> missing = shots_->notTaken();
        if (!missing.empty())
            fmt::print(stderr, "ringsquad: --shots: not taken, the run ended before the bot came to them: {}\n",
                       fmt::join(missing, ", "));
    }
    return 0;
}
