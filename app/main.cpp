// ringsquad: the game. Parses the command line and runs the program.

#include <csignal>
#include <cstdio>
#include <limits>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/game_app.h"
#include "app/scenes.h"
#include "engine/assets/asset_error.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }
}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Ring Squad: steer a squad of soldiers through waves of enemies."};
    AppOptions options;
    cli.add_flag("--headless", options.headless, "Run without a window, sound or GL, at a fixed frame step, as fast as possible");
    cli.add_option("--seconds", options.seconds, "Stop after this much game time")->check(CLI::PositiveNumber);
    cli.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::Range(1L, std::numeric_limits<long>::max()));
    cli.add_option("--seed", options.seed, "Seed of the run's random numbers (same seed, same run)");
    cli.add_option("--trace", options.traceFile, "Write one JSON line per game event to FILE (see docs/trace.md)");
    cli.add_option("--data-dir", options.dataDir, "Folder of the saved progress (default: $XDG_DATA_HOME/ringsquad)");
    cli.add_option("--assets", options.assetsDir, "Folder of the game's assets (default: the build's own)");
    cli.add_option("--scene", options.scene, "Start in a debug scene instead of the game: " + debugSceneNames());
    cli.add_option("--screenshot", options.screenshotFile,
                   "Draw without showing a window and save the last frame (--frames N, default 1) as a PNG")
        ->excludes("--headless");
    CLI11_PARSE(cli, argc, argv);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    try {
        GameApp app(options);
        const int code = app.run(&stopRequested);
        fmt::print("ran {} frames, {:.3f} s of game time\n", app.framesRun(), app.engine().time().time());
        return code;
    } catch (const StartupError& e) {
        std::fprintf(stderr, "ringsquad: %s\n", e.what());
        return 2;
    } catch (const engine::AssetError& e) {
        std::fprintf(stderr, "ringsquad: %s\n", e.what());
        return 3;
    }
}
