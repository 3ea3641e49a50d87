// Cost of building the UI draw list for a busy fight screen: health bars with fills and damage
// numbers fading out, as each frame does. A steady screen should allocate nothing. And the
// cost of the label font at start-up, read and baked once.

#include <benchmark/benchmark.h>

#include <string>

#include <fmt/format.h>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void BM_BuildUiDrawList(benchmark::State& state) {
    const int elements = static_cast<int>(state.range(0));
    engine::Engine engine;
    engine::Input input(engine, {1080, 1920});
    const auto font = engine::Font::load(kFontPath);
    engine::SceneObject& root = engine.scenes().active().create("Canvas");
    root.addComponent<engine::CanvasScaler>();
    root.addComponent<engine::Canvas>();
    std::vector<engine::Label*> numbers;
    for (int i = 0; i < elements; ++i) {
        engine::SceneObject& bar = root.createChild("Bar");
        bar.addComponent<engine::RectTransform>().anchoredPosition = {i * 7 % 1000 - 500, i * 13 % 1800 - 900};
        bar.addComponent<engine::Image>();
        engine::SceneObject& fill = bar.createChild("Fill");
        fill.addComponent<engine::RectTransform>();
        auto& image = fill.addComponent<engine::Image>();
        image.fillMethod = engine::Image::FillMethod::Horizontal;
        image.setFillAmount(0.5f);
        engine::SceneObject& number = root.createChild("Number");
        number.addComponent<engine::RectTransform>().anchoredPosition = {i * 11 % 1000 - 500, i * 5 % 1800 - 900};
        auto& label = number.addComponent<engine::Label>();
        label.font = font;
        label.setText(fmt::format("{}", 100 + i));
        numbers.push_back(&label);
    }
    engine::UiDrawList list;
    list.build();
    const std::uint64_t before = bench::allocationCount();
    float alpha = 1.0f;
    for (auto _ : state) {
        alpha = alpha > 0.01f ? alpha - 0.01f : 1.0f;
        for (engine::Label* l : numbers) l->color.a = alpha;
        list.build();
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * elements * 3);
}
BENCHMARK(BM_BuildUiDrawList)->Arg(50)->Arg(500);

// What the label font costs at start-up: reading the file and baking its atlas.
void BM_LoadFont(benchmark::State& state) {
    glm::ivec2 atlas{0};
    for (auto _ : state) {
        const auto font = engine::Font::load(kFontPath);
        atlas = font->atlasSize();
        benchmark::DoNotOptimize(font->atlas().data());
    }
    state.counters["atlas_w"] = atlas.x;
    state.counters["atlas_h"] = atlas.y;
}
BENCHMARK(BM_LoadFont)->Unit(benchmark::kMillisecond);

}  // namespace
