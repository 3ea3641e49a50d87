// Cost per frame of many running timed effects on the runner: pickups flying to the squad,
// damage numbers drifting up and arcs of bombs all run as Move_OverTime-like routines at once.

#include <benchmark/benchmark.h>

#include <glm/vec3.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "game/toolkit/nimbo_engine.h"

namespace {

void BM_NimboFrameWithRunningMoveOverTime(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine(1);
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& o = engine::SceneObject::create("Mover");
        o.transform().setPosition(glm::vec3(static_cast<float>(i), 0.0f, 0.0f));
        // Long enough that none ends while the benchmark runs.
        NimboEngine::Move_OverTime(o, glm::vec3(0.0f, 0.0f, 100.0f), 1.0e6f);
    }
    for (auto _ : state) engine.frame(1.0f / 60.0f);
    if (engine.routines().running() != static_cast<std::size_t>(count)) state.SkipWithError("a routine ended early");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_NimboFrameWithRunningMoveOverTime)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Damage numbers drifting up a fight screen: each step moves a UI element by its pivot's
// screen pixels, which walks its parents (a panel under the canvas) to place it.
void BM_NimboFrameWithDriftingNumbers(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine(1);
    engine::Input input(engine, {1080, 1920});
    engine::SceneObject& canvas = engine::SceneObject::create("Canvas");
    canvas.addComponent<engine::CanvasScaler>();
    canvas.addComponent<engine::Canvas>();
    engine::SceneObject& panel = canvas.createChild("DamageTextPanel");
    panel.addComponent<engine::RectTransform>();
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& o = panel.createChild("Number");
        auto& rect = o.addComponent<engine::RectTransform>();
        const glm::vec2 s(static_cast<float>(i % 1000), static_cast<float>(i % 1800));
        rect.setScreenPosition(s);
        NimboEngine::Move_OverTime(o, glm::vec3(s.x * 1.05f, s.y * 1.02f, 0.0f), 1.0e6f);
    }
    for (auto _ : state) engine.frame(1.0f / 60.0f);
    if (engine.routines().running() != static_cast<std::size_t>(count)) state.SkipWithError("a routine ended early");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_NimboFrameWithDriftingNumbers)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
