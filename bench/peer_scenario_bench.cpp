// The timing peer's horde arena (../shared/peer-godot, its project/main.gd) on our engine, like
// for like, so that scripts/peer-compare can set the two side by side. N enemies, bare sphere
// bodies, walk straight at the point a squad of ten circles; M bullets fly straight out from
// the centre and start again there, in a new direction, once past 40 units; every step each
// member takes the nearest enemy within 8 units through an overlap query. 150 steps of 50 Hz
// from spawn, as the peer runs with S = 3 seconds.
//
// BM_PeerScenario/<enemies>: one iteration is one frame holding one fixed step; the 150
// iterations are the whole run. The label carries the run's sums as the peer's `detail:` line
// prints them: `targets` (member-steps that found an enemy) and `target_sum` (the sum of the
// indices of the enemies they took) depend only on the spawn data and the arithmetic, which
// are the peer's to the bit, so they match its line. `hits` (bullet-enemy contacts begun)
// does not: our bullets are swept along their path and touch what they pass between two
// steps, the peer's are tested only where each step leaves them.
// Counters: ms_per_step (the peer's figure), allocs_per_step, enemies_near (enemies a query
// found, on average: how far the horde had closed in).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/body.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"

namespace {

using engine::Body;
using engine::Collider;
using engine::Ref;

constexpr int kSteps = 150;
constexpr int kBullets = 1000;
constexpr int kSquadSize = 10;
// The peer's collision bits, as our layers: 2 is layer 1, 4 is layer 2.
constexpr int kEnemyLayer = 1;
constexpr int kBulletLayer = 2;
constexpr float kEnemyRadius = 0.5f;
constexpr float kBulletRadius = 0.1f;
constexpr float kEnemySpeed = 3.0f;
constexpr float kBulletSpeed = 30.0f;
constexpr float kBulletRange = 40.0f;
constexpr double kSquadRadius = 5.0;  // the squad point circles the centre at this distance
constexpr double kSquadSpeed = 2.0;
constexpr double kMemberRing = 1.5;   // members stand on this ring around the squad point
constexpr float kQueryRadius = 8.0f;
constexpr double kTau = 2.0 * std::numbers::pi;

// The peer's generator, not the engine's random source: the spawn data must be the peer's to
// the bit. A 32-bit LCG (Numerical Recipes constants) read as a double in [0, 1).
class PeerRandom {
public:
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_) / 4294967296.0;
    }

private:
    std::uint32_t state_ = 12345;
};

// The enemy an enemy's collider stands for, so a query's result leads to its index at once.
class Seeker final : public engine::Component {
public:
    explicit Seeker(int index) : index(index) {}
    const int index;
};

// The peer's script: every fixed step, in its order, squad, enemies, bullets, then the queries.
// The peer's scripted moves reach its physics only after the script's step, so its queries see
// the enemies where the step before left them, and each member then measures the enemies found
// where they are going: here the queries see the world as the last physics step left it, and
// `next_` holds where each enemy's velocity takes it in this one.
class PeerArena final : public engine::Component {
public:
    void spawn(int enemies, int bullets);

    std::uint64_t targets = 0;
    std::uint64_t targetSum = 0;
    std::uint64_t hits = 0;
    std::uint64_t enemiesFound = 0;

protected:
    void onFixedUpdate() override;

private:
    static glm::vec3 headingFrom(double draw) {
        const double angle = kTau * draw;
        return {static_cast<float>(std::cos(angle)), 0.0f, static_cast<float>(std::sin(angle))};
    }

    PeerRandom random_;
    double clock_ = 0.0;  // seconds of fixed steps, summed as the peer sums its step
    std::vector<Ref<Body>> enemies_;
    std::vector<glm::vec3> next_;
    std::vector<Ref<Body>> bullets_;
    std::vector<glm::vec3> headings_;
    std::vector<Collider*> found_;  // room for every enemy: the nearest must be among them
};

// Heard by each bullet: a contact with an enemy begins.
class HitCounter final : public engine::Component {
public:
    explicit HitCounter(PeerArena& arena) : arena_(arena) {}

protected:
    void onTriggerEnter(Collider&) override {
        if (PeerArena* arena = arena_.get()) ++arena->hits;
    }

private:
    Ref<PeerArena> arena_;
};

void PeerArena::spawn(int enemies, int bullets) {
    engine::Scene& scene = object().scene();
    for (int i = 0; i < enemies; ++i) {
        // Two draws, in this order, into locals (an argument list would leave it open).
        const double angle = kTau * random_.next();
        const double r = 20.0 + 20.0 * random_.next();
        engine::SceneObject& o = scene.create("Enemy");
        o.setLayer(kEnemyLayer);
        o.transform().setPosition(
            {static_cast<float>(r * std::cos(angle)), 0.0f, static_cast<float>(r * std::sin(angle))});
        enemies_.emplace_back(o.addComponent<Body>());
        auto& sphere = o.addComponent<engine::SphereCollider>();
        sphere.setRadius(kEnemyRadius);
        sphere.setOwner(&o.addComponent<Seeker>(i));
    }
    next_.resize(enemies_.size());
    for (int j = 0; j < bullets; ++j) {
        const glm::vec3 heading = headingFrom(random_.next());
        const float out = static_cast<float>(kBulletRange * random_.next());  // a stream, not one ring
        engine::SceneObject& o = scene.create("Bullet");
        o.setLayer(kBulletLayer);
        o.transform().setPosition(heading * out);
        bullets_.emplace_back(o.addComponent<Body>());
        auto& sphere = o.addComponent<engine::SphereCollider>();
        sphere.setRadius(kBulletRadius);
        sphere.setTrigger(true);
        o.addComponent<HitCounter>(*this);
        headings_.push_back(heading);
    }
    found_.resize(enemies_.size());
}

void PeerArena::onFixedUpdate() {
    const float dt = engine::Engine::get().time().fixedDeltaTime();
    clock_ += dt;
    const double turn = clock_ * kSquadSpeed / kSquadRadius;
    const glm::vec3 squad{static_cast<float>(kSquadRadius * std::cos(turn)), 0.0f,
                          static_cast<float>(kSquadRadius * std::sin(turn))};

    // Straight at the squad point, arriving there rather than passing it.
    for (std::size_t i = 0; i < enemies_.size(); ++i) {
        Body* body = enemies_[i].get();
        if (!body) continue;
        const glm::vec3 at = body->transform().position();
        const glm::vec3 toSquad = squad - at;
        const float distance = glm::length(toSquad);
        const glm::vec3 velocity = distance > kEnemySpeed * dt ? toSquad * (kEnemySpeed / distance) : toSquad / dt;
        body->setVelocity(velocity);
        next_[i] = at + velocity * dt;  // as the physics step will move it
    }

    for (std::size_t j = 0; j < bullets_.size(); ++j) {
        Body* body = bullets_[j].get();
        if (!body) continue;
        const glm::vec3 velocity = headings_[j] * kBulletSpeed;
        const glm::vec3 to = body->transform().position() + velocity * dt;
        if (glm::dot(to, to) > kBulletRange * kBulletRange) {
            // Out of range: back to the centre, leaving from there next step.
            headings_[j] = headingFrom(random_.next());
            body->transform().setPosition(glm::vec3(0.0f));
            body->setVelocity(glm::vec3(0.0f));
        } else {
            body->setVelocity(velocity);
        }
    }

    constexpr std::uint32_t kEnemies = 1u << kEnemyLayer;
    for (int k = 0; k < kSquadSize; ++k) {
        const double around = kTau * k / kSquadSize;
        const glm::vec3 member = squad + glm::vec3(static_cast<float>(kMemberRing * std::cos(around)), 0.0f,
                                                   static_cast<float>(kMemberRing * std::sin(around)));
        const std::size_t n =
            engine::Physics::overlapSphere(member, kQueryRadius, kEnemies, true, std::span<Collider*>(found_));
        enemiesFound += n;
        int best = -1;
        float bestDistance2 = INFINITY;
        for (std::size_t r = 0; r < n; ++r) {
            const int index = found_[r]->ownerAs<Seeker>()->index;
            const glm::vec3 away = member - next_[static_cast<std::size_t>(index)];
            const float distance2 = glm::dot(away, away);
            if (distance2 < bestDistance2) {
                bestDistance2 = distance2;
                best = index;
            }
        }
        if (best >= 0) {
            targetSum += static_cast<std::uint64_t>(best);
            ++targets;
        }
    }
}

void BM_PeerScenario(benchmark::State& state) {
    engine::Engine engine{1};
    engine::Physics physics;
    engine.addSystem(physics);
    // Bullets meet enemies; nothing else meets anything, as in the peer (its enemies are areas
    // that look for nothing).
    physics.setLayersTouch(kEnemyLayer, kEnemyLayer, false);
    physics.setLayersTouch(kBulletLayer, kBulletLayer, false);
    auto& arena = engine.scenes().active().create("Arena").addComponent<PeerArena>();
    arena.spawn(static_cast<int>(state.range(0)), kBullets);
    engine.frame(0.0f);  // first-frame steps, with no fixed step: everything stands where it spawned

    const std::uint64_t before = bench::allocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) engine.frame(engine::Time::kFixedStep);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    const auto steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(bench::allocationCount() - before) / steps;
    // From the first step to the end of the last, as the peer times its run.
    state.counters["ms_per_step"] = elapsed.count() / steps;
    state.counters["enemies_near"] = static_cast<double>(arena.enemiesFound) / (steps * kSquadSize);
    state.counters["targets"] = static_cast<double>(arena.targets);
    state.counters["target_sum"] = static_cast<double>(arena.targetSum);
    state.counters["hits"] = static_cast<double>(arena.hits);
    state.SetLabel(fmt::format("hits={} targets={} target_sum={}", arena.hits, arena.targets, arena.targetSum));
}
BENCHMARK(BM_PeerScenario)->Arg(5000)->Iterations(kSteps)->Unit(benchmark::kMillisecond);

}  // namespace
