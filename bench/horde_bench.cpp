// The horde: the game's own fighters from the shipped cards in one arena. A squad of ten
// members (riflemen, shotgunners, bombers) fires as fast as it can at a horde chasing it, with
// about 2,000 bullets and pellets in flight and 1,000 pickups lying about, every hit shows its
// damage number, and the game's camera looks on. One iteration is one frame holding one fixed step. The enemies cannot die
// and do no harm, so the fight stays the same size for as long as it is timed.
//
// BM_Horde/<enemies>: time per step in the steady state: after a minute of game time of the
// crowd pressing in, over 20 s of steps. Counters: allocs_per_step (must be 0); enemies_near,
// those within 8 units of the squad at the end, and near_growth, that count over the one at the
// start (a crowd that holds its shape keeps it near 1); nn_ratio, the median distance from each
// of them to its nearest neighbour over the sum of the two radii (bodies that keep apart stay
// near 1, a crowd squeezing through itself falls towards 0).

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include "app/fighter_templates.h"
#include "app/projectile_templates.h"
#include "bench/alloc_counter.h"
#include "engine/assets/resources.h"
#include "engine/audio/clip_library.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_card.h"
#include "game/combat/projectile.h"
#include "game/core/event_manager.h"
#include "game/core/game_layers.h"
#include "game/core/game_manager.h"
#include "game/squad/squad.h"
#include "game/squad/squad_card.h"
#include "game/squad/squad_container.h"
#include "game/ui/damage_text.h"
#include "game/ui/damage_text_panel.h"
#include "tests/support/crowd_spacing.h"

namespace {

constexpr int kMembers = 10;
constexpr int kPickups = 1000;
constexpr float kGround = 240.0f;  // room for 20,000 bodies around the squad
constexpr float kAttackInterval = 0.02f;  // seconds: a shot every step, for about 2,000 shots in flight

class Horde {
public:
    explicit Horde(int enemies) {
        engine.addSystem(physics);
        GameLayers::define(physics);
        engine::Resources::setRoot(std::filesystem::path(RINGSQUAD_ASSETS_DIR) / "Resources");
        ProjectileTemplates::registerAll(clips);
        FighterTemplates::registerAll(clips);
        DamageText::RegisterTemplate();
        engine::Scene& scene = engine.scenes().active();
        // The game's view of the fight: only what it shows is animated.
        engine::SceneObject& eye = scene.create("Main Camera");
        eye.transform().setPosition({0.0f, 15.0f, -9.0f});
        eye.transform().setRotation(engine::lookRotation({0.0f, -15.0f, 9.0f}));
        eye.addComponent<engine::Camera>().fieldOfView = 50.0f;
        scene.create("EventManager").addComponent<EventManager>();
        // Unpaused, whatever a level played before in this program (BM_AutoplayLevel) left.
        scene.create("GameManager").addComponent<GameManager>().onPause(false);
        engine::NavArena arena;
        arena.ground.size = {kGround, kGround};
        arena.settings.cellSize = 0.4f;
        scene.create("Arena").addComponent<engine::NavMeshSurface>().build(arena);
        engine::SceneObject& canvas = scene.create("Canvas");
        canvas.addComponent<engine::Canvas>().worldToScreen = [](const glm::vec3& p) { return std::optional<glm::vec3>(p); };
        engine::SceneObject& numbers = scene.create("DamageTextPanel", &canvas);
        numbers.addComponent<engine::RectTransform>();
        numbers.addComponent<DamageTextPanel>();

        engine::SceneObject& squadObject = scene.create("SquadContainer");
        squadObject.addComponent<engine::NavAgent>();
        squad = &squadObject.addComponent<SquadContainer>();
        const std::vector<SquadCard*>& cards = SquadCard::GetAll();
        squad->mainHero = cards.front();
        engine.frame(engine::Time::kFixedStep);  // the container's first member
        for (int i = 1; i < kMembers; ++i) squad->onNewSquadSelected(cards[static_cast<std::size_t>(i) % cards.size()]);
        for (SquadCard* card : cards) {
            AgentStats& shared = *squad->GetStatsByType(card->heroType);
            shared.AttackInterval = kAttackInterval;
            shared.MaxHP = std::numeric_limits<float>::max();
        }

        // Harmless, undying copies of the shipped kinds.
        for (const char* name : {"Grunt", "Runner", "Brute", "Spiker"}) {
            auto kind = std::make_unique<EnemyCard>(EnemyCard::Named(name));
            kind->stats.MaxHP = std::numeric_limits<float>::max();
            kind->stats.Damage = 0.0f;
            kinds.push_back(std::move(kind));
        }
        engine::Random& random = engine.random();
        for (int i = 0; i < enemies; ++i) {
            const EnemyCard& kind = *kinds[static_cast<std::size_t>(i) % kinds.size()];
            const float angle = random.range(0.0f, 6.2831853f);
            const float r = 6.0f + std::sqrt(random.value()) * 0.5f * std::sqrt(static_cast<float>(enemies) * 2.5f);
            Enemy* enemy = kind.Instantiate<Enemy>({r * std::cos(angle), 0.0f, r * std::sin(angle)});
            enemy->Activate(&kind, 3, nullptr);
            horde.push_back(enemy);
        }
        for (int i = 0; i < kPickups; ++i) {
            engine::SceneObject& o = scene.create("Pickup");
            o.setLayer(engine::Layers::nameToLayer(GameLayers::Pickup));
            const float x = random.range(-0.4f, 0.4f) * kGround;
            const float z = random.range(-0.4f, 0.4f) * kGround;
            o.transform().setPosition({x, 0.5f, z});
            auto& s = o.addComponent<engine::SphereCollider>();
            s.setRadius(0.5f);
            s.setTrigger(true);
        }
    }

    void step() { engine.frame(engine::Time::kFixedStep); }

    int shotsInFlight() {
        int n = 0;
        for (const auto& o : engine.scenes().active().objects())
            if (o->activeSelf() && o->getComponent<Projectile>()) ++n;
        return n;
    }

    int enemiesNear(float near) {
        int n = 0;
        for (Enemy* e : horde) n += glm::distance(e->GetPos(), SquadContainer::Pos) <= near ? 1 : 0;
        return n;
    }

    engine::Engine engine{1};
    engine::RenderWorld world;
    engine::Physics physics;
    engine::ClipLibrary clips = engine::ClipLibrary::standard();
    SquadContainer* squad = nullptr;
    std::vector<std::unique_ptr<EnemyCard>> kinds;
    std::vector<Enemy*> horde;

};

void clearHub() {
    EventManager::onPause.clear();
    EventManager::onHeroSpawned.clear();
    EventManager::onPlayerLevelUp.clear();
}

constexpr float kNear = 8.0f;
constexpr int kPressingSteps = 3000;  // a minute of game time
constexpr int kTimedSteps = 1000;     // 20 s

void BM_Horde(benchmark::State& state) {
    {
        Horde horde(static_cast<int>(state.range(0)));
        // The crowd closes in and presses on the squad for a minute, long enough for pools, lists
        // and contact tables to reach their working size and for the crowd to stand as it stays.
        for (int i = 0; i < kPressingSteps; ++i) horde.step();
        const int nearAtStart = horde.enemiesNear(kNear);
        const std::uint64_t before = bench::allocationCount();
        for (auto _ : state) horde.step();
        const auto n = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
        state.counters["allocs_per_step"] = static_cast<double>(bench::allocationCount() - before) / n;
        const int nearAtEnd = horde.enemiesNear(kNear);
        state.counters["enemies_near"] = nearAtEnd;
        state.counters["near_growth"] = nearAtStart > 0 ? static_cast<double>(nearAtEnd) / nearAtStart : 0.0;
        state.counters["nn_ratio"] = testsupport::nearestNeighbourRatio(horde.horde, kNear);
        state.counters["shots_in_flight"] = horde.shotsInFlight();
        state.SetComplexityN(state.range(0));
    }
    clearHub();
}
BENCHMARK(BM_Horde)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Iterations(kTimedSteps)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
