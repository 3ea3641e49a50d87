// Frame time and draw calls of crowds.
//
// BM_FiveThousandSoldiers/<instanced>: 5,000 soldier rigs (40,000 parts) on Mesa's software
// GL, instanced batches against one draw per object, in one run. Frames include the driver
// finishing its work. Without a GL context (no EGL, no display) it reports the reason and skips.
//
// BM_RenderCrowd/<enemies>: the CPU side of a frame of the game's fight, without the GPU. The
// game's own enemies from the shipped cards (as bench/horde_bench.cpp makes them) stand round
// the squad's place under the game's camera, packed so that 2,000 of them are in view and the
// rest of the crowd stands just outside it, all round its edges, where culling has the most to
// judge. One iteration is one engine frame: the rigs in view take their animators' poses, the
// render world looks, and the renderer's draw lists are built, culling included. Only the GL
// calls are left out: uploading the lists and issuing the draws are a few dozen calls whatever
// the crowd, and on a software GL the driver's own vertex and pixel work (on the GPU on a
// phone) would swamp what the CPU does. Counters: draw_calls (the scene's: this crowd has no
// UI), drawn (mesh instances in the lists), culled (left out), enemies_in_view, and
// allocs_per_step over the timed stretch (must be 0).
// BM_RenderCrowdGl/<enemies>: the same crowd drawn by the GL renderer on Mesa's software GL,
// driver work included, with the renderer's own draw_calls; skipped without a GL context.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

#include <epoxy/gl.h>

#include "app/arena.h"
#include "app/fighter_templates.h"
#include "app/projectile_templates.h"
#include "bench/alloc_counter.h"
#include "engine/assets/resources.h"
#include "engine/audio/clip_library.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/character_rig.h"
#include "engine/render/directional_light.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_draw_list.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_card.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"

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

constexpr int kInView = 2000;
constexpr float kSpacing = 0.35f;  // packed close enough for 2,000 under the game's camera
constexpr float kFrame = 1.0f / 60.0f;

// The fight's crowd under the game's camera, with no squad: the camera looks at where it stands.
class Crowd {
public:
    explicit Crowd(int enemies, glm::ivec2 screen) {
        world.setScreenSize(screen);
        engine.addSystem(world);
        engine::Resources::setRoot(std::filesystem::path(RINGSQUAD_ASSETS_DIR) / "Resources");
        ProjectileTemplates::registerAll(clips);
        FighterTemplates::registerAll(clips);
        engine::Scene& scene = engine.scenes().active();
        engine::SceneObject& eye = scene.create("Main Camera");
        eye.transform().setPosition({0.0f, 15.0f, -9.0f});
        eye.transform().setRotation(engine::lookRotation({0.0f, -15.0f, 9.0f}));
        engine::Camera& camera = eye.addComponent<engine::Camera>();
        camera.fieldOfView = 50.0f;
        scene.create("EventManager").addComponent<EventManager>();
        // Unpaused, whatever a level played before in this program left: the crowd animates.
        scene.create("GameManager").addComponent<GameManager>().onPause(false);
        scene.create("Sun").addComponent<engine::DirectionalLight>().transform().setRotation(
            engine::lookRotation({0.3f, -1.0f, 0.4f}));
        engine::SceneObject& ground = scene.create("Ground");
        ground.transform().setLocalScale({Arena::kSize, 1.0f, Arena::kSize});
        ground.addComponent<engine::MeshRenderer>(engine::meshes::ground(),
                                                  engine::Material::create(engine::Shader::Ground, Arena::kGroundColor));

        // Undying copies of the shipped kinds, as the horde has them.
        for (const char* name : {"Grunt", "Runner", "Brute", "Spiker"}) {
            auto kind = std::make_unique<EnemyCard>(EnemyCard::Named(name));
            kind->stats.MaxHP = std::numeric_limits<float>::max();
            kinds.push_back(std::move(kind));
        }
        // Places on a square lattice, nearest the middle of the view first: the first kInView
        // that the camera sees (as a rig asks it: a standing figure about 2 tall) and as many
        // as the rest of the crowd needs of those it does not.
        const engine::Frustum view(camera.projectionMatrix() * camera.viewMatrix());
        constexpr glm::vec2 kViewMiddle{0.0f, 3.0f};  // on the ground (x, z), halfway up the screen
        constexpr int kReach = 100;  // lattice steps each way: 35 m, room for 10,000 and more
        std::vector<std::tuple<float, int, int>> places;
        for (int i = -kReach; i <= kReach; ++i)
            for (int j = -kReach; j <= kReach; ++j) {
                const glm::vec2 p = glm::vec2(i, j) * kSpacing - kViewMiddle;
                places.emplace_back(glm::dot(p, p), i, j);
            }
        std::sort(places.begin(), places.end());
        const int inView = std::min(enemies, kInView);
        for (const auto& [distance, i, j] : places) {
            if (seen == inView && unseen == enemies - inView) break;
            const glm::vec3 at(static_cast<float>(i) * kSpacing, 0.0f, static_cast<float>(j) * kSpacing);
            const bool sees = view.sees(at + glm::vec3(0.0f, 1.0f, 0.0f), 2.0f);
            if (sees ? seen == inView : unseen == enemies - inView) continue;
            ++(sees ? seen : unseen);
            const EnemyCard& kind = *kinds[static_cast<std::size_t>(seen + unseen) % kinds.size()];
            kind.Instantiate<Enemy>(at)->Activate(&kind, 3, nullptr);
        }
    }
    ~Crowd() {
        EventManager::onPause.clear();
        EventManager::onHeroSpawned.clear();
        EventManager::onPlayerLevelUp.clear();
    }

    engine::Engine engine{1};
    engine::RenderWorld world;
    engine::ClipLibrary clips = engine::ClipLibrary::standard();
    std::vector<std::unique_ptr<EnemyCard>> kinds;
    int seen = 0;    // enemies placed in view
    int unseen = 0;  // and out of it
};

// The renderer's CPU work of a frame, as it does it before any GL call: the scene's draw lists
// through the main camera.
class DrawLists final : public engine::System {
public:
    explicit DrawLists(engine::RenderWorld& world) : world_(world) {}
    void render() override {
        const engine::Camera& camera = *world_.mainCamera();
        lists.build(world_, camera.projectionMatrix() * camera.viewMatrix(), camera.transform().position(),
                    engine::Engine::get().time().time());
    }
    engine::SceneDrawList lists;

private:
    engine::RenderWorld& world_;
};

void BM_RenderCrowd(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)), {540, 960});
    DrawLists draw(crowd.world);
    crowd.engine.addSystem(draw);
    // Lists, pools and routine heaps at their working size.
    for (int i = 0; i < 60; ++i) crowd.engine.frame(kFrame);
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) crowd.engine.frame(kFrame);
    const auto n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["allocs_per_step"] = static_cast<double>(bench::allocationCount() - before) / n;
    state.counters["draw_calls"] = draw.lists.drawCalls();
    state.counters["drawn"] = draw.lists.drawn();
    state.counters["culled"] = draw.lists.culled();
    state.counters["enemies_in_view"] = crowd.seen;
    crowd.engine.removeSystem(draw);
}
BENCHMARK(BM_RenderCrowd)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RenderCrowdGl(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::log::Capture why;
    engine::WindowSettings settings;
    settings.size = {540, 960};
    settings.hidden = true;
    auto platform = engine::Platform::open(settings);
    if (!platform->hasGraphics()) {
        state.SkipWithError(why.texts().empty() ? "no GL context" : why.texts().front().c_str());
        return;
    }
    Crowd crowd(static_cast<int>(state.range(0)), platform->drawableSize());
    engine::Renderer renderer(crowd.world);
    crowd.engine.addSystem(renderer);
    for (int i = 0; i < 10; ++i) crowd.engine.frame(kFrame);
    glFinish();
    for (auto _ : state) {
        crowd.engine.frame(kFrame);
        glFinish();
    }
    state.counters["draw_calls"] = renderer.lastFrame().drawCalls;
    state.counters["drawn"] = renderer.lastFrame().instances;
    state.counters["culled"] = renderer.lastFrame().culled;
    crowd.engine.removeSystem(renderer);
}
BENCHMARK(BM_RenderCrowdGl)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
