// The physics world's grid against testing everything: overlap queries at growing collider
// counts, and a whole fixed step of a crowded arena against finding its contacts pair by pair.
// A step in steady state must not allocate: every benchmark here counts the allocations made
// while it is timed (through the bench program's shared counter).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/alloc_counter.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/body.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "game/core/game_layers.h"

namespace {

using engine::Body;
using engine::CapsuleCollider;
using engine::Collider;
using engine::Physics;
using engine::SceneObject;
using engine::SphereCollider;

constexpr float kStep = engine::Time::kFixedStep;

// An engine, a physics world and a scene; colliders spread at a fixed density, so a query
// meets about as much at 20,000 colliders as at 100 and only the search around it grows.
struct Arena {
    engine::Engine engine{1};
    Physics physics;
    engine::Random rng{42};
    float half;

    Arena(int colliders, float areaPerCollider, float cellSize = Physics::kDefaultCellSize)
        : physics(cellSize), half(0.5f * std::sqrt(colliders * areaPerCollider)) {
        engine.addSystem(physics);
    }
    SceneObject& place(const char* name) {
        SceneObject& o = engine.scenes().active().create(name);
        o.transform().setPosition({rng.range(-half, half), 0.0f, rng.range(-half, half)});
        return o;
    }
    glm::vec3 heading(float speed) {
        const float a = rng.range(0.0f, 6.2831853f);
        return {speed * std::cos(a), 0.0f, speed * std::sin(a)};
    }
};

// Allocations from the start of the first timed iteration to the end of the last one, so the
// benchmark library's own bookkeeping around the loop does not count.
class AllocationWindow {
public:
    void mark() {
        last_ = bench::allocationCount();
        if (first_ == UINT64_MAX) first_ = last_;
    }
    void report(benchmark::State& state) const {
        const auto gaps = std::max<std::int64_t>(state.iterations() - 1, 1);
        state.counters["allocs/iter"] = static_cast<double>(last_ - first_) / static_cast<double>(gaps);
    }

private:
    std::uint64_t first_ = UINT64_MAX;
    std::uint64_t last_ = 0;
};

// ---- overlap queries ----

constexpr float kQueryRadius = 5.0f;  // about a fighter's attack distance
constexpr int kQueryCentres = 256;

struct QueryScene {
    Arena arena;
    std::vector<glm::vec3> centres;
    // What a search of everything walks: each collider's world shape, in creation order.
    std::vector<std::pair<Collider*, engine::CapsuleShape>> all;

    explicit QueryScene(int n) : arena(n, 4.0f) {
        for (int i = 0; i < n; ++i) {
            SceneObject& o = arena.place("Collider");
            Collider* c;
            if (i % 2 == 0) {
                c = &o.addComponent<CapsuleCollider>();
            } else {
                c = &o.addComponent<SphereCollider>();
                c->setRadius(arena.rng.range(0.3f, 2.0f));
            }
            c->setTrigger(i % 3 == 0);
            all.emplace_back(c, engine::CapsuleShape{});
        }
        arena.engine.frame(kStep);
        for (auto& [c, shape] : all) shape = c->worldShape();
        for (int i = 0; i < kQueryCentres; ++i)
            centres.push_back({arena.rng.range(-arena.half, arena.half), 0.0f,
                               arena.rng.range(-arena.half, arena.half)});
        // The world's result list grows to its working size here, not in the timed loop.
        std::vector<Collider*> out(1024);
        for (const glm::vec3& c : centres) Physics::overlapSphere(c, kQueryRadius, engine::Layers::kAll, true, out);
    }
};

// Times `query(centre, out)` (the number of colliders it found) over the scene's query centres.
template <class Query>
void timeOverlaps(benchmark::State& state, Query query) {
    QueryScene scene(static_cast<int>(state.range(0)));
    std::vector<Collider*> out(1024);
    std::size_t found = 0, q = 0;
    AllocationWindow window;
    for (auto _ : state) {
        found += query(scene, scene.centres[q++ % kQueryCentres], out);
        benchmark::DoNotOptimize(out.data());
        window.mark();
    }
    window.report(state);
    state.counters["found"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
    state.SetComplexityN(state.range(0));
}

void BM_OverlapGrid(benchmark::State& state) {
    timeOverlaps(state, [](const QueryScene&, const glm::vec3& centre, std::vector<Collider*>& out) {
        return Physics::overlapSphere(centre, kQueryRadius, engine::Layers::kAll, true, out);
    });
}

void BM_OverlapBruteForce(benchmark::State& state) {
    timeOverlaps(state, [](const QueryScene& scene, const glm::vec3& centre, std::vector<Collider*>& out) {
        std::size_t n = 0;
        for (const auto& [c, shape] : scene.all)
            if (engine::overlapsSphere(shape, centre, kQueryRadius) && n < out.size()) out[n++] = c;
        return n;
    });
}

BENCHMARK(BM_OverlapGrid)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Complexity();
BENCHMARK(BM_OverlapBruteForce)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Complexity(benchmark::oN);

// ---- a whole fixed step ----

// Per 5 bodies: 4 fighters (solid capsules walking at 3 units/s) and 1 bullet (a trigger
// sphere at 40 units/s, swept); per 5 bodies also 1 more trigger, a radar on a fighter or a
// resting pickup. At 5,000 bodies: 2,000 triggers (1,000 bullets, 500 radars, 500 pickups).
class Counter : public engine::Component {
public:
    static inline std::uint64_t notices = 0;

protected:
    void onTriggerEnter(Collider&) override { ++notices; }
    void onTriggerExit(Collider&) override { ++notices; }
};

struct StepScene {
    Arena arena;
    std::vector<Body*> bodies;
    std::vector<Collider*> colliders;
    int stepCount = 0;

    explicit StepScene(int bodyCount, float cellSize = Physics::kDefaultCellSize)
        : arena(bodyCount * 4 / 5, 6.0f, cellSize) {
        for (int i = 0; i < bodyCount; ++i) {
            const bool shot = i % 5 == 4;
            SceneObject& o = arena.place(shot ? "Bullet" : "Fighter");
            o.transform().setPosition(o.transform().position() + glm::vec3(0, shot ? 1.0f : 0.0f, 0));
            Body& b = o.addComponent<Body>();
            b.setVelocity(arena.heading(shot ? 40.0f : 3.0f));
            bodies.push_back(&b);
            if (shot) {
                auto& s = o.addComponent<SphereCollider>();
                s.setRadius(0.1f);
                s.setTrigger(true);
                colliders.push_back(&s);
                continue;
            }
            auto& capsule = o.addComponent<CapsuleCollider>();
            capsule.setCentre({0, 1, 0});
            colliders.push_back(&capsule);
            o.addComponent<Counter>();
            if (i % 10 == 0) {  // per ten bodies one radar and one pickup
                auto& radar = o.createChild("Radar").addComponent<SphereCollider>();
                radar.setRadius(2.0f);
                radar.setTrigger(true);
                colliders.push_back(&radar);
            } else if (i % 10 == 5) {
                SceneObject& pickup = arena.place("Pickup");
                auto& s = pickup.addComponent<SphereCollider>();
                s.setTrigger(true);
                colliders.push_back(&s);
            }
        }
        arena.engine.frame(kStep);  // starts everything
        for (int i = 0; i < 300; ++i) step();  // contacts, lists and the grid reach their working size
    }

    void step() {
        // Everyone turns back now and then, so the crowd stays on the arena.
        if (++stepCount % 100 == 0)
            for (Body* b : bodies) b->setVelocity(-b->velocity());
        arena.physics.physicsStep(kStep);
    }
};

void runSteps(benchmark::State& state, StepScene& scene) {
    Counter::notices = 0;
    AllocationWindow window;
    for (auto _ : state) {
        scene.step();
        window.mark();
    }
    window.report(state);
    const auto colliders = static_cast<std::int64_t>(scene.colliders.size());
    state.counters["colliders"] = static_cast<double>(colliders);
    state.counters["notices/step"] =
        static_cast<double>(Counter::notices) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations() * colliders);
    state.SetComplexityN(colliders);
}

void BM_FixedStep(benchmark::State& state) {
    StepScene scene(static_cast<int>(state.range(0)));
    runSteps(state, scene);
}

// The 5,000-body step with other cell sizes, to show where the default sits.
void BM_FixedStepCellSize(benchmark::State& state) {
    StepScene scene(5000, static_cast<float>(state.range(0)));
    runSteps(state, scene);
}

// The same scene's trigger contacts found by testing every pair (no moving, no pushing apart,
// no notices): what the step would cost without the grid.
void BM_FixedStepPairsBruteForce(benchmark::State& state) {
    StepScene scene(static_cast<int>(state.range(0)));
    struct Item {
        engine::CapsuleShape shape;
        Body* body;
        bool trigger;
    };
    std::vector<Item> items;
    for (Collider* c : scene.colliders) items.push_back({c->worldShape(), c->attachedBody(), c->isTrigger()});
    std::size_t contacts = 0;
    AllocationWindow window;
    for (auto _ : state) {
        for (std::size_t i = 0; i < items.size(); ++i) items[i].shape = scene.colliders[i]->worldShape();
        for (std::size_t i = 0; i < items.size(); ++i)
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                const Item& a = items[i];
                const Item& b = items[j];
                if ((a.trigger || b.trigger) && (a.body || b.body) && a.body != b.body &&
                    engine::overlaps(a.shape, b.shape))
                    ++contacts;
            }
        window.mark();
    }
    benchmark::DoNotOptimize(contacts);
    window.report(state);
    state.counters["colliders"] = static_cast<double>(items.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(items.size()));
    state.SetComplexityN(static_cast<std::int64_t>(items.size()));
}

BENCHMARK(BM_FixedStep)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_FixedStepCellSize)->Arg(2)->Arg(3)->Arg(6)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedStepPairsBruteForce)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oNSquared);

// ---- the game's layers ----

// 2,000 fighters (solid capsules of two teams, walking) each with a radar sphere on a child, and
// 1,000 bullets flying through them. With every layer touching every layer, bullets meet
// bullets and radars, and radars meet radars and bullets; with the game's table only the
// contacts someone listens to are found (Arg 1).
void BM_FixedStepGameLayers(benchmark::State& state) {
    constexpr int kFighters = 2000;
    constexpr int kBullets = 1000;
    Arena arena(kFighters, 6.0f);
    GameLayers::define(arena.physics);
    if (state.range(0) == 0)
        for (int a = 0; a < engine::Layers::kCount; ++a)
            for (int b = 0; b < engine::Layers::kCount; ++b) arena.physics.setLayersTouch(a, b, true);
    const int attackable = engine::Layers::nameToLayer(GameLayers::Attackable);
    const int radarLayer = engine::Layers::nameToLayer(GameLayers::Radar);
    const int bulletLayer = engine::Layers::nameToLayer(GameLayers::Bullet);
    std::vector<Body*> bodies;
    for (int i = 0; i < kFighters; ++i) {
        SceneObject& o = arena.place(i % 2 == 0 ? "Squad" : "Enemy");
        o.setLayer(attackable);
        Body& b = o.addComponent<Body>();
        b.setVelocity(arena.heading(3.0f));
        bodies.push_back(&b);
        o.addComponent<CapsuleCollider>().setCentre({0, 1, 0});
        o.addComponent<Counter>();
        SceneObject& radar = o.createChild("Radar");
        radar.setLayer(radarLayer);
        auto& s = radar.addComponent<SphereCollider>();
        s.setRadius(2.0f);
        s.setTrigger(true);
    }
    for (int i = 0; i < kBullets; ++i) {
        SceneObject& o = arena.place("Bullet");
        o.setLayer(bulletLayer);
        o.transform().setPosition(o.transform().position() + glm::vec3(0, 1, 0));
        Body& b = o.addComponent<Body>();
        b.setVelocity(arena.heading(40.0f));
        bodies.push_back(&b);
        auto& s = o.addComponent<SphereCollider>();
        s.setRadius(0.1f);
        s.setTrigger(true);
        o.addComponent<Counter>();
    }
    arena.engine.frame(kStep);
    int steps = 0;
    auto step = [&] {
        if (++steps % 100 == 0)
            for (Body* b : bodies) b->setVelocity(-b->velocity());
        arena.physics.physicsStep(kStep);
    };
    for (int i = 0; i < 300; ++i) step();

    Counter::notices = 0;
    std::size_t contacts = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        step();
        contacts += arena.physics.contactCount();
    }
    const auto n = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["allocs_per_step"] = static_cast<double>(bench::allocationCount() - before) / n;
    state.counters["notices/step"] = static_cast<double>(Counter::notices) / n;
    state.counters["pairs/step"] = static_cast<double>(contacts) / n;
}

BENCHMARK(BM_FixedStepGameLayers)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- switching one collider off and on ----

// A bullet that hits switches its trigger off, a fighter that dies its capsule: this must cost
// what the collider itself touches, not what the rest of the world touches. `N` far-apart pairs
// (a moving probe on a still target) hold the world's contacts; the switched bullet touches two
// fighters of its own. The step that gives it back its contacts runs outside the timing.
void BM_ColliderOffAndOn(benchmark::State& state) {
    const int pairs = static_cast<int>(state.range(0));
    Arena arena(pairs, 36.0f);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(pairs))));
    for (int i = 0; i < pairs; ++i) {
        const glm::vec3 at{6.0f * static_cast<float>(i % side), 0.0f, 6.0f * static_cast<float>(i / side)};
        SceneObject& target = arena.place("Target");
        target.transform().setPosition(at);
        target.addComponent<SphereCollider>();
        SceneObject& probe = arena.place("Probe");
        probe.transform().setPosition(at + glm::vec3(0.5f, 0.0f, 0.0f));
        probe.addComponent<Body>();
        probe.addComponent<SphereCollider>().setTrigger(true);
    }
    for (float x : {-10.0f, -10.8f}) {
        SceneObject& f = arena.place("Fighter");
        f.transform().setPosition({x, 0.0f, -10.0f});
        f.addComponent<CapsuleCollider>().setCentre({0, 1, 0});
        f.addComponent<Counter>();
    }
    SceneObject& shot = arena.place("Bullet");
    shot.transform().setPosition({-10.4f, 1.0f, -10.0f});
    shot.addComponent<Body>();
    auto& trigger = shot.addComponent<SphereCollider>();
    trigger.setRadius(0.1f);
    trigger.setTrigger(true);
    arena.engine.frame(kStep);
    arena.physics.physicsStep(kStep);

    Counter::notices = 0;
    AllocationWindow window;
    for (auto _ : state) {
        arena.physics.physicsStep(kStep);
        const auto start = std::chrono::steady_clock::now();
        trigger.setEnabled(false);
        trigger.setEnabled(true);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        window.mark();
    }
    window.report(state);
    state.counters["contacts"] = static_cast<double>(pairs + 2);
    // Two enters in the step and two exits at the switch: 4 when the bullet really had its hits.
    state.counters["notices/iter"] =
        static_cast<double>(Counter::notices) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}

// A fixed count: the untimed step of the large world costs a thousand times the switch.
BENCHMARK(BM_ColliderOffAndOn)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(2000)->Unit(benchmark::kNanosecond);

}  // namespace
