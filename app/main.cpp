// ringsquad: the game. Parses the command line and runs the program.

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>

#include <fmt/format.h>

#include "app/command_line.h"
#include "app/game_app.h"
#include "app/scenes.h"
#include "engine/assets/asset_error.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

// A failure nobody foresaw: said in one line, with a code of its own, rather than left to
// std::terminate.
constexpr int kInternalError = 70;
}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    if (const std::optional<int> code = parseCommandLine(argc, argv, debugSceneNames(), options, std::cout, std::cerr))
        return *code;

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Past a file-size limit a write then fails with an error the writer reports, instead of
    // the signal killing the program with a half-written file.
    std::signal(SIGXFSZ, SIG_IGN);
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
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ringsquad: internal error: %s\n", e.what());
        return kInternalError;
    }
}
