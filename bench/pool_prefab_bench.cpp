// A bullet taken from its pool and given back, with many of its siblings still in flight: the
// pool must find its first idle copy without walking every busy one, and allocate nothing.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/alloc_counter.h"
#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/toolkit/pool_prefab.h"

namespace {

void BM_PoolGetAndReturnWithBusyCopies(benchmark::State& state) {
    const int busy = static_cast<int>(state.range(0));
    engine::Engine engine(1);
    const engine::Template bullet("Bullet", [](engine::SceneObject&) {});
    PoolPrefab pool;
    pool.prefab = &bullet;
    pool.poolCount = 64;
    for (int i = 0; i < busy; ++i) pool.GetObjFromPool()->setActive(true);

    auto shot = [&](bool inFlightForAFrame) {
        engine::SceneObject* copy = pool.GetObjFromPool();
        copy->setActive(true);
        if (inFlightForAFrame) engine.frame(1.0f / 60.0f);
        copy->setActive(false);
    };
    // Warm-up in real frames: a copy's components get their first-frame step while it flies.
    for (int i = 0; i < 64; ++i) shot(true);
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) shot(false);
    const std::uint64_t allocations = bench::allocationCount() - before;
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (allocations != 0) state.SkipWithError("a pool get and return allocated after warm-up");
}
BENCHMARK(BM_PoolGetAndReturnWithBusyCopies)->Arg(0)->Arg(1000)->Arg(10000);

}  // namespace
