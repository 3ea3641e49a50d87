// Frame time and draw calls for a crowd of 5,000 soldier rigs (40,000 parts) on Mesa's
// software GL: instanced batches against one draw per object, in one run. Frames include the
// driver finishing its work. Without a GL context (no EGL, no display) both report the reason
// and skip.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/character_rig.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"

namespace {

// Columns spread along X and rows along Z.
constexpr int kColumns = 100;
constexpr int kRows = 50;  // 5,000 soldiers

void BM_FiveThousandSoldiers(benchmark::State& state) {
    // The final 0 leaves a driver already set in the environment alone. SDL picks its video driver
    // when video starts, so this has to come before the platform is opened.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Capturing starts before the platform opens, so that the first message logged on the way can
    // serve as the reason for skipping.
    engine::log::Capture why;
    engine::WindowSettings settings;
    settings.hidden = true;
    auto platform = engine::Platform::open(settings);
    if (!platform->hasGraphics()) {
        state.SkipWithError(why.texts().empty() ? "no GL context" : why.texts().front().c_str());
        return;
    }

    engine::Engine engine;
    engine::RenderWorld world;
    world.setScreenSize(platform->drawableSize());
    engine::Renderer renderer(world);
    engine.addSystem(renderer);
    renderer.setInstancing(state.range(0) != 0);

    engine::Scene& scene = engine.scenes().active();
    engine::SceneObject& eye = scene.create("Camera");
    eye.transform().setPosition({0, 90, -40});
    // The view direction is the camera position negated, so it looks straight at the origin, where
    // the crowd is centred.
    eye.transform().setRotation(engine::lookRotation(glm::vec3(0, -90, 40)));
    eye.addComponent<engine::Camera>();
    scene.create("Sun").addComponent<engine::DirectionalLight>().transform().setRotation(
        engine::lookRotation({0.3f, -1.0f, 0.4f}));
    engine::SceneObject& ground = scene.create("Ground");
    ground.transform().setLocalScale({200, 1, 200});
    ground.addComponent<engine::MeshRenderer>(engine::meshes::ground(),
                                              engine::Material::create(engine::Shader::Ground, {0.4f, 0.55f, 0.35f, 1}));
    // One set of materials is made up front and passed to every rig, rather than a new set per
    // soldier.
    const std::vector<std::shared_ptr<engine::Material>> materials{
        engine::Material::create(engine::Shader::Lit, {0.2f, 0.4f, 0.8f, 1}),
        engine::Material::create(engine::Shader::Lit, {0.95f, 0.8f, 0.65f, 1}),
        engine::Material::create(engine::Shader::Lit, {0.15f, 0.15f, 0.15f, 1})};
    for (int i = 0; i < kColumns; ++i) {
        for (int j = 0; j < kRows; ++j) {
            engine::SceneObject& s = scene.create("Soldier");
            // Integer halves centre the grid: at 1.2 units apart, X runs from -60 to 58.8 and Z
            // from -30 to 28.8.
            s.transform().setPosition({(i - kColumns / 2) * 1.2f, 0, (j - kRows / 2) * 1.2f});
            engine::CharacterRig::build(s, engine::RigDefinition::soldier(), materials);
        }
    }

    engine.frame(1.0f / 60.0f);  // uploads the meshes, sizes the buffers
    // Waits for the GL work of the unmeasured frame, which would otherwise be charged to the first
    // measured one.
    glFinish();
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        // The count is read on both sides of each frame, so only allocations made during the frame
        // and its glFinish are added up.
        const std::uint64_t before = bench::allocationCount();
        engine.frame(1.0f / 60.0f);
        glFinish();
        allocations += bench::allocationCount() - before;
    }
    // Draw calls and instances describe the last frame alone; they are not summed or averaged over
    // the run.
    state.counters["draw_calls"] = renderer.lastFrame().drawCalls;
    state.counters["instances"] = renderer.lastFrame().instances;
    // At least one iteration is assumed, so the division never has a zero below it.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) /
                                        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // The renderer is declared after the engine and so destroyed before it; it is taken out first
    // so that the engine is not left holding a dead system.
    engine.removeSystem(renderer);
}
// Argument 1 draws instanced and 0 draws object by object. Wall time is used because the main
// thread's CPU time would miss rasterising done on the driver's own threads.
BENCHMARK(BM_FiveThousandSoldiers)->ArgName("instanced")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
