// A level of chapter 1 as `--headless --autoplay --levels 1 --seconds 600 --seed N` plays it:
// the bot steering through the waves to the boss or to the squad's end, with the shipped data,
// for at most ten minutes of game time (past that the horde, grown to thousands, measures the
// engine's crowd more than a level anyone plays). One iteration is one level; the program's own
// level and progress lines are printed as it goes. Each level starts from the state a program
// starts with, so its figures are those of the seed it names, whatever level ran before it.
//
// BM_AutoplayLevel/<seed>: wall time of the level, its length in game seconds (game_s), and the
// wall time it would take for ten minutes of such play (wall_per_10min_s). A headless level is
// meant to take at most 3 s of wall time per 10 minutes of game time.

#include <chrono>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "app/game_app.h"
#include "tests/support/fresh_game_state.h"
#include "tests/support/temp_dir.h"

namespace {

void BM_AutoplayLevel(benchmark::State& state) {
    for (auto _ : state) {
        testsupport::TempDir dir{"ringsquad-bench"};
        AppOptions options;
        options.headless = true;
        options.autoplay = true;
        options.levels = 1;
        options.seconds = 600.0;
        options.seed = static_cast<std::uint64_t>(state.range(0));
        options.dataDir = (dir / "data").string();
        testsupport::freshGameState();
        const auto start = std::chrono::steady_clock::now();
        GameApp app(options);
        app.run();
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        const double game = app.engine().time().time();
        state.SetIterationTime(wall.count());
        state.counters["game_s"] = game;
        state.counters["wall_per_10min_s"] = wall.count() * 600.0 / game;
    }
}
BENCHMARK(BM_AutoplayLevel)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
