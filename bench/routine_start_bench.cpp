// What one shot costs in timed routines: each bullet, bomb arc, damage number and sound hand-back
// starts a routine, a Delay or a motion routine, by the hundred per second. After warm-up none
// of them may touch the heap; allocs_per_step says how many allocations one start-and-finish
// made on average.

#include <benchmark/benchmark.h>

#include <cstdint>

#include <glm/vec3.hpp>

#include "bench/alloc_counter.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "game/toolkit/nimbo_engine.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Shooter : engine::Component {
    int fired = 0;
};

engine::Routine muzzleFlash(engine::Ref<Shooter> shooter, float seconds) {
    co_await engine::Wait::seconds(seconds);
    if (shooter) ++shooter->fired;
}

// Runs `start` once per step, then one frame that ends what it started, and reports the
// allocations of the measured steps only (the first ones warm the free lists up).
template <class Start>
void measure(benchmark::State& state, engine::Engine& engine, Start start) {
    auto step = [&] {
        start();
        engine.frame(kFrame);
    };
    for (int i = 0; i < 64; ++i) step();
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) step();
    const std::uint64_t allocations = bench::allocationCount() - before;
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (engine.routines().running() > 4) state.SkipWithError("routines pile up instead of ending");
    if (allocations != 0) state.SkipWithError("starting a routine allocated after warm-up");
}

void BM_StartRoutine(benchmark::State& state) {
    engine::Engine engine(1);
    Shooter& shooter = engine::SceneObject::create("Shooter").addComponent<Shooter>();
    measure(state, engine, [&] { shooter.startRoutine(muzzleFlash(shooter, 0.0f)); });
    benchmark::DoNotOptimize(shooter.fired);
}
BENCHMARK(BM_StartRoutine);

// The callback captures what the audio pool's hand-back captures: a weak owner and a Ref.
void BM_StartDelay(benchmark::State& state) {
    engine::Engine engine(1);
    Shooter& shooter = engine::SceneObject::create("Shooter").addComponent<Shooter>();
    const engine::Ref<Shooter> ref(shooter);
    const engine::Ref<engine::SceneObject> object(shooter.object());
    measure(state, engine, [&] {
        NimboEngine::Delay(0.0f, [ref, object] {
            if (ref && object) ++ref->fired;
        });
    });
    benchmark::DoNotOptimize(shooter.fired);
}
BENCHMARK(BM_StartDelay);

// A bomb's arc: Move_ByArc with a landing callback, ending in the next frame.
void BM_StartMotionRoutine(benchmark::State& state) {
    engine::Engine engine(1);
    Shooter& shooter = engine::SceneObject::create("Shooter").addComponent<Shooter>();
    engine::SceneObject& bomb = engine::SceneObject::create("Bomb");
    const engine::Ref<Shooter> ref(shooter);
    measure(state, engine, [&] {
        bomb.transform().setPosition(glm::vec3(0.0f));
        NimboEngine::Move_ByArc(bomb, glm::vec3(1.0f, 0.0f, 0.0f), 1.0e6f, 2.0f, true, [ref] {
            if (ref) ++ref->fired;
        });
    });
    benchmark::DoNotOptimize(shooter.fired);
}
BENCHMARK(BM_StartMotionRoutine);

// Two phases, each an inner routine the outer one waits for.
void BM_StartPunch(benchmark::State& state) {
    engine::Engine engine(1);
    engine::SceneObject& button = engine::SceneObject::create("Button");
    measure(state, engine, [&] { NimboEngine::Punch_OverTime(button, glm::vec3(1.2f), 0.0f, glm::vec3(1.0f), 0.0f, {}); });
}
BENCHMARK(BM_StartPunch);

}  // namespace
