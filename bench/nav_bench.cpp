// Navigation: one physics step of N agents each sliding a small step over an arena with
// obstacles (as enemies walking at the squad do), and the one-off build of the arena's mesh.
// The step must grow linearly with N and allocate nothing once the agents are placed.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <DetourAlloc.h>
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_surface.h"

namespace {

// Detour allocates with malloc, past operator new: count its allocations too, or a query that
// allocated would go unseen.
std::uint64_t detourAllocations = 0;
void* countingDetourAlloc(std::size_t size, dtAllocHint) {
    ++detourAllocations;
    return std::malloc(size);
}
void detourFree(void* p) { std::free(p); }

std::uint64_t allocationsSoFar() { return bench::allocationCount() + detourAllocations; }

// A 100 x 100 floor with a grid of boxes and a few pillars, like a large authored arena.
engine::NavArena benchArena(float cellSize) {
    engine::NavArena a;
    a.ground.size = {100.0f, 100.0f};
    a.settings.agentRadius = 0.5f;
    a.settings.cellSize = cellSize;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            a.boxes.push_back({{-37.5f + 25.0f * i, 1.0f, -37.5f + 25.0f * j}, {4.0f, 2.0f, 6.0f}, 0.3f * (i + j)});
    for (int i = 0; i < 4; ++i) a.cylinders.push_back({{-25.0f + 16.0f * i, 0.0f, 0.0f}, 1.5f, 3.0f});
    return a;
}

void BM_NavAgentsStep(benchmark::State& state) {
    dtAllocSetCustom(countingDetourAlloc, detourFree);
    const int count = static_cast<int>(state.range(0));
    {
        engine::Engine engine{1};
        engine::Scene& scene = engine.scenes().active();
        scene.create("Arena").addComponent<engine::NavMeshSurface>().build(benchArena(0.1f));

        std::vector<engine::NavAgent*> agents;
        agents.reserve(static_cast<std::size_t>(count));
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        for (int i = 0; i < count; ++i) {
            engine::SceneObject& o = scene.create("Enemy");
            o.transform().setPosition({-48.0f + 96.0f * (i % side) / side, 0.0f, -48.0f + 96.0f * (i / side) / side});
            agents.push_back(&o.addComponent<engine::NavAgent>());
        }
        // Each agent walks a slowly turning heading, so over the run agents cross open ground,
        // press against obstacles and slide along the arena's edge.
        constexpr int kHeadings = 64;
        glm::vec3 steps[kHeadings];
        for (int h = 0; h < kHeadings; ++h) {
            const float angle = 6.2831853f * h / kHeadings;
            steps[h] = glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * (5.0f * 0.02f);  // 5 m/s, one fixed step
        }
        int stepIndex = 0;
        const auto step = [&] {
            for (int i = 0; i < count; ++i) agents[static_cast<std::size_t>(i)]->move(steps[(i + stepIndex / 25) % kHeadings]);
            ++stepIndex;
        };
        for (int i = 0; i < 50; ++i) step();  // placed and moving: the steady state

        const std::uint64_t before = allocationsSoFar();
        for (auto _ : state) step();
        const std::uint64_t allocations = allocationsSoFar() - before;

        state.SetItemsProcessed(state.iterations() * count);
        state.SetComplexityN(count);
        state.counters["allocs_per_step"] =
            benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
        // A label rather than SkipWithError: this benchmark library crashes reporting the
        // complexity of a family with a failed run.
        if (allocations != 0) state.SetLabel("FAULT: a steady-state step allocated");
    }
    dtAllocSetCustom(nullptr, nullptr);
}
BENCHMARK(BM_NavAgentsStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

void BM_NavMeshBuild(benchmark::State& state) {
    const engine::NavArena arena = benchArena(static_cast<float>(state.range(0)) / 100.0f);
    for (auto _ : state) {
        engine::NavMesh mesh(arena);
        benchmark::DoNotOptimize(mesh.id());
    }
}
// Cell size in hundredths of a metre: 0.1 (the default) and a coarser 0.2.
BENCHMARK(BM_NavMeshBuild)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
