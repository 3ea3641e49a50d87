// Showing damage numbers in a fight: one number per hit, each drawn from the pool, drifting and
// fading in the panel's pass. After the pool's first fill a number allocates nothing.

#include <optional>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/damage_text.h"
#include "game/ui/damage_text_panel.h"

namespace {

void BM_ShowDamageNumber(benchmark::State& state) {
    engine::Engine engine{1};
    engine::Scene& scene = engine.scenes().active();
    engine::SceneObject& canvas = scene.create("Canvas");
    canvas.addComponent<engine::Canvas>().worldToScreen = [](const glm::vec3& p) { return std::optional<glm::vec3>(p); };
    engine::SceneObject& panel = scene.create("DamageTextPanel", &canvas);
    panel.addComponent<engine::RectTransform>();
    panel.addComponent<DamageTextPanel>();
    DamageText::RegisterTemplate();
    // Ten numbers a frame, each gone after 42 frames: about 420 in flight, so the pool has
    // grown to its working size before the timing starts.
    const auto hitsAndFrame = [&] {
        for (int i = 0; i < 10; ++i) DamageText::Activate({500.0f + i, 800.0f, 0.0f}, "27", DamageText::kYellow);
        engine.frame(1.0f / 64.0f);
    };
    for (int i = 0; i < 200; ++i) hitsAndFrame();

    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) hitsAndFrame();
    const auto frames = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["allocs_per_number"] = static_cast<double>(bench::allocationCount() - before) / (10.0 * frames);
}

BENCHMARK(BM_ShowDamageNumber)->Unit(benchmark::kMicrosecond);

}  // namespace
