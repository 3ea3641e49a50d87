// Cost of a frame with many fighters' animators: every one fed its locomotion blend the way
// squad members are (damped, every frame), a share of them starting swings, all posed. Run at
// 100, 1,000 and 10,000 to show the cost grows linearly; a steady frame must allocate nothing.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/anim/anim_graph.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_AnimatorsFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine(1);
    const auto graph = engine::AnimGraph::build(engine::AnimatorController::fighter());
    std::vector<engine::Animator*> animators;
    animators.reserve(count);
    for (int i = 0; i < count; ++i)
        animators.push_back(&engine::SceneObject::create("Fighter").addComponent<engine::Animator>(graph));
    const int h = graph->parameter("velHorizontal");
    const int v = graph->parameter("velVertical");
    const int attack = graph->parameter("attack");

    std::uint64_t frame = 0;
    auto step = [&] {
        for (int i = 0; i < count; ++i) {
            engine::Animator& a = *animators[i];
            // A spread of headings and speeds, standing ones included, so every blend path runs.
            const float heading = 0.37f * static_cast<float>(i);
            const float speed = static_cast<float>(i % 4) / 3.0f;
            a.setFloat(h, speed * std::sin(heading), 0.1f, kFrame);
            a.setFloat(v, speed * std::cos(heading), 0.1f, kFrame);
            if ((frame + static_cast<std::uint64_t>(i)) % 45 == 0) a.setTrigger(attack);  // a swing every 0.75 s
        }
        engine.frame(kFrame);
        ++frame;
    };
    for (int i = 0; i < 120; ++i) step();  // past the first frames and into steady swings

    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) step();
    const std::uint64_t allocations = bench::allocationCount() - before;

    benchmark::DoNotOptimize(animators.front()->pose());
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (allocations != 0) state.SkipWithError("a steady animation frame allocated");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AnimatorsFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
