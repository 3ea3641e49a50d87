// The arena's navigation mesh: what building it costs, at the cell size the arena uses and at
// the finer default, and what a load of the game scene costs with the mesh reused (as the
// game does) against one that builds it again (as each load did before the mesh was kept).

#include <filesystem>

#include <benchmark/benchmark.h>

#include "app/arena.h"
#include "app/game_app.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/nav/nav_mesh.h"
#include "game/core/scene_index.h"

namespace {

void BM_ArenaNavMeshBuild(benchmark::State& state) {
    engine::NavArena arena = Arena::navArena();
    arena.settings.cellSize = static_cast<float>(state.range(0)) / 100.0f;
    for (auto _ : state) {
        engine::NavMesh mesh(arena);
        benchmark::DoNotOptimize(mesh.id());
    }
}
// Cell size in hundredths of a metre: the arena's 0.2 and the default 0.1.
BENCHMARK(BM_ArenaNavMeshBuild)->Arg(20)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_GameSceneLoad(benchmark::State& state) {
    const bool rebuild = state.range(0) != 0;
    AppOptions options;
    options.headless = true;
    options.printSceneLoads = false;
    options.dataDir = (std::filesystem::temp_directory_path() / "ringsquad-bench-arena").string();
    GameApp app(options);
    engine::SceneManager& scenes = app.engine().scenes();
    const int game = static_cast<int>(SceneIndex::Game);
    scenes.load(game);  // the first load of a run builds the mesh; every later one reuses it
    for (auto _ : state) {
        scenes.load(game);
        if (rebuild) {
            engine::NavMesh mesh(Arena::navArena());
            benchmark::DoNotOptimize(mesh.id());
        }
    }
    state.counters["objects"] = static_cast<double>(scenes.active().objects().size());
    state.SetLabel(rebuild ? "mesh built" : "mesh reused");
}
BENCHMARK(BM_GameSceneLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
