// What routines that wait cost while they wait: a horde's enemies each check for an attack
// every interval of their own, so thousands of routines sleep while a few come due each frame.
// BM_FrameWithSleepingRoutines/<n> times one frame with n of them; resumed_per_frame says how
// many came due per frame over the timed stretch.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Checker : engine::Component {
    std::uint64_t checks = 0;
};

engine::Routine checkEvery(Checker* checker, float interval) {
    for (;;) {
        co_await engine::Wait::seconds(interval);
        ++checker->checks;
    }
}

void BM_FrameWithSleepingRoutines(benchmark::State& state) {
    engine::Engine engine(1);
    Checker& checker = engine::SceneObject::create("Horde").addComponent<Checker>();
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        const float interval = engine.random().range(0.5f, 1.5f);
        checker.startRoutine(checkEvery(&checker, interval));
    }
    for (int i = 0; i < 120; ++i) engine.frame(kFrame);  // every routine has come due at least once
    const std::uint64_t before = checker.checks;
    for (auto _ : state) engine.frame(kFrame);
    const auto frames = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["resumed_per_frame"] = static_cast<double>(checker.checks - before) / frames;
}
BENCHMARK(BM_FrameWithSleepingRoutines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
