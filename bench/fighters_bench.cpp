// A fight at horde scale: 2,000 fighters of two teams, each searching its radar for the nearest
// opponent in every fixed step, and 1,000 bullets in flight through them, each re-released as
// soon as its flight ends. One iteration is one frame holding one fixed step. Nobody dies (the
// bullets carry no damage), so the crowd stays the same size; allocs_per_step must be 0.

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/body.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "game/combat/agent.h"
#include "game/combat/agent_stats.h"
#include "game/combat/projectile.h"
#include "game/combat/radar.h"
#include "game/combat/tags.h"
#include "game/core/event_manager.h"
#include "game/core/game_layers.h"

namespace {

class Fighter : public Agent {
public:
    IAttackable* target = nullptr;

protected:
    // What a squad member's attack cycle asks its radar each step while it looks for a target.
    void onFixedUpdate() override { target = radar()->GetNearest(8.0f); }
};

void BM_FightersStep(benchmark::State& state) {
    constexpr int kFighters = 2000;
    constexpr int kBullets = 1000;
    engine::Engine engine{1};
    engine::Physics physics;
    engine.addSystem(physics);
    GameLayers::define(physics);
    engine::Random rng{7};
    const float half = 0.5f * std::sqrt(kFighters * 6.0f);
    const auto somewhere = [&] { return glm::vec3(rng.range(-half, half), 0.0f, rng.range(-half, half)); };
    engine::Scene& scene = engine.scenes().active();

    AgentStats stats;
    stats.MaxHP = 1e9f;
    std::vector<Fighter*> fighters;
    for (int i = 0; i < kFighters; ++i) {
        engine::SceneObject& o = scene.create("Fighter");
        o.setTag(Tags::Attackable);
        o.setLayer(engine::Layers::nameToLayer(GameLayers::Attackable));
        o.transform().setPosition(somewhere());
        o.addComponent<engine::Body>();
        o.addComponent<engine::CapsuleCollider>().setCentre({0, 1, 0});
        Fighter& f = o.addComponent<Fighter>();
        f.Prepare_Radar(2.0f);
        f.Prepare(nullptr, &stats, i % 2 == 0 ? Team::Player : Team::Enemy);
        fighters.push_back(&f);
    }
    std::vector<Projectile*> bullets;
    for (int i = 0; i < kBullets; ++i) {
        engine::SceneObject& o = scene.create("Bullet");
        o.setLayer(engine::Layers::nameToLayer(GameLayers::Bullet));
        o.addComponent<engine::Body>();
        auto& s = o.addComponent<engine::SphereCollider>();
        s.setRadius(0.1f);
        s.setTrigger(true);
        o.createChild("Mesh");
        o.createChild("Hit");
        Projectile& p = o.addComponent<Projectile>();
        p.mainMesh = o.children()[0];
        p.hit = o.children()[1];
        p.Deactivate();
        bullets.push_back(&p);
    }
    std::size_t shooter = 0;
    const auto keepFlying = [&] {
        for (Projectile* p : bullets) {
            if (p->object().activeSelf()) continue;
            Fighter* from = fighters[shooter++ % fighters.size()];
            AttackDef a;
            a.attacker = from;
            const float angle = rng.range(0.0f, 6.2831853f);
            p->Release_Bullet(a, from->GetPos() + glm::vec3(0, 1, 0), {std::cos(angle), 0.0f, std::sin(angle)}, 40.0f, 2.0f);
        }
    };
    const auto step = [&] {
        keepFlying();
        engine.frame(engine::Time::kFixedStep);
    };
    for (int i = 0; i < 600; ++i) step();  // every pool, list and contact table at its working size

    int found = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        step();
        found += fighters[0]->target != nullptr;
    }
    const auto n = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["allocs_per_step"] = static_cast<double>(bench::allocationCount() - before) / n;
    benchmark::DoNotOptimize(found);
    EventManager::onPause.clear();
}

BENCHMARK(BM_FightersStep)->Unit(benchmark::kMillisecond);

}  // namespace
