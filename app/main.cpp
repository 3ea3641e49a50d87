// ringsquad: the game. Parses the command line and runs the program.

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>

#include <signal.h>

#include <fmt/format.h>

#include "app/command_line.h"
#include "app/game_app.h"
#include "app/scenes.h"
#include "engine/assets/asset_error.h"

namespace {
// The signal that asked the run to stop, 0 while none has.
volatile std::sig_atomic_t stopSignal = 0;
void onSignal(int signal) { stopSignal = signal; }

// Without SA_RESTART: a call blocked on a pipe or a slow file then returns (EINTR) and the run
// stops, rather than the call being started again and the signal seemingly ignored.
void stopOn(int signal) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// A failure nobody foresaw: said in one line, with a code of its own, rather than left to
// std::terminate.
constexpr int kInternalError = 70;
}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    if (const std::optional<int> code = parseCommandLine(argc, argv, debugSceneNames(), options, std::cout, std::cerr))
        return *code;

    stopOn(SIGINT);
    stopOn(SIGTERM);
    // Past a file-size limit a write then fails with an error the writer reports, instead of
    // the signal killing the program with a half-written file.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        GameApp app(options);
        const int code = app.run(&stopSignal);
        fmt::print("ran {} frames, {:.3f} s of game time\n", app.framesRun(), app.engine().time().time());
        // A run cut short did not do what it was asked: the shell's code for the signal.
        if (stopSignal != 0) {
            std::fflush(stdout);
            std::fprintf(stderr, "ringsquad: stopped by %s\n", stopSignal == SIGINT ? "SIGINT" : "SIGTERM");
            return 128 + stopSignal;
        }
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
