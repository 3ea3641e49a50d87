#include "engine/render/particle_system.h"

#include <functional>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/assets/template.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_world.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::ParticleSettings;
using engine::ParticleSystem;

class RenderParticles : public testsupport::EngineTest {
protected:
    engine::RenderWorld world;

    ParticleSystem& emitter(ParticleSettings s, glm::vec3 at = glm::vec3(0)) {
        engine::SceneObject& o = make("Sparks");
        o.transform().setPosition(at);
        return o.addComponent<ParticleSystem>(s);
    }
};

TEST_F(RenderParticles, BurstsAreCutAtThePoolsCapacityAndDieAtTheirLifetime) {
    ParticleSettings s;
    s.capacity = 10;
    s.lifetime = 0.25f;
    ParticleSystem& ps = emitter(s);
    ps.emit(6);
    ps.emit(6);
    EXPECT_EQ(ps.particles().size(), 10u);
    const ParticleSystem::Particle* storage = ps.particles().data();

    frames(15);  // 15/64 s: still alive
    EXPECT_EQ(ps.particles().size(), 10u);
    frame();  // 16/64 s = the lifetime
    EXPECT_TRUE(ps.particles().empty());
    ps.emit(10);
    EXPECT_EQ(ps.particles().data(), storage) << "the pool is reused, not reallocated";
    EXPECT_EQ(world.particleSystems().size(), 1u);
}

TEST_F(RenderParticles, ParticlesFlyWithinTheSpreadAndFallWithGravity) {
    ParticleSettings s;
    s.capacity = 200;
    s.speed = 8.0f;
    s.spread = 30.0f;
    s.gravity = 10.0f;
    s.lifetime = 10.0f;
    ParticleSystem& ps = emitter(s, {1, 2, 3});
    ps.transform().setRotation(engine::lookRotation({1, 0, 0}));
    ps.emit(200);
    for (const auto& p : ps.particles()) {
        EXPECT_EQ(p.position, glm::vec3(1, 2, 3));
        const float speed = glm::length(p.velocity);
        EXPECT_GE(speed, 4.0f - 1e-4f);
        EXPECT_LE(speed, 8.0f + 1e-4f);
        EXPECT_GE(glm::dot(p.velocity / speed, glm::vec3(1, 0, 0)), std::cos(glm::radians(30.0f)) - 1e-4f);
    }
    const glm::vec3 v0 = ps.particles()[0].velocity;
    frame(0.25f);
    EXPECT_NEAR(ps.particles()[0].velocity.y, v0.y - 2.5f, 1e-4f);
    EXPECT_NEAR(ps.particles()[0].position.x, 1.0f + v0.x * 0.25f, 1e-4f);
}

TEST_F(RenderParticles, SizeAndColourRunFromStartToEndOverTheLifetime) {
    ParticleSettings s;
    s.lifetime = 1.0f;
    s.startSize = 1.0f;
    s.endSize = 0.0f;
    s.startColor = {1, 1, 1, 1};
    s.endColor = {1, 0, 0, 0};
    ParticleSystem& ps = emitter(s);
    ps.emit(1);
    EXPECT_FLOAT_EQ(ps.sizeOf(ps.particles()[0]), 1.0f);
    frame(0.25f);
    EXPECT_FLOAT_EQ(ps.sizeOf(ps.particles()[0]), 0.75f);
    EXPECT_EQ(ps.colorOf(ps.particles()[0]), glm::vec4(1, 0.75f, 0.75f, 0.75f));
}

// A pooled effect switched off keeps nothing for its next use; one that is off emits nothing.
TEST_F(RenderParticles, SwitchingOffForgetsTheParticlesAndStopsBursts) {
    ParticleSystem& ps = emitter({});
    ps.emit(5);
    ps.object().setActive(false);
    EXPECT_TRUE(ps.particles().empty());
    ps.emit(5);
    EXPECT_TRUE(ps.particles().empty());
    EXPECT_TRUE(world.particleSystems().empty());
    ps.object().setActive(true);
    ps.emit(5);
    EXPECT_EQ(ps.particles().size(), 5u);
}

// How a pooled impact or a level-up flash plays: every switch-on throws the set count from
// where the effect then stands, however it is switched on, and old sparks do not linger.
TEST_F(RenderParticles, EverySwitchOnBurstsTheSetCountWhereTheEffectStands) {
    ParticleSettings s;
    s.burstOnEnable = 6;
    s.lifetime = 1.0f;
    const engine::Template hit("Hit", [&s](engine::SceneObject& root) { root.addComponent<ParticleSystem>(s); });
    engine::SceneObject& holder = make("Bullet");
    engine::SceneObject& copy = hit.instantiate({3, 0, 4}, glm::quat(1, 0, 0, 0), &holder);
    ParticleSystem& ps = *copy.getComponent<ParticleSystem>();

    auto expectFreshBurstAt = [&ps](glm::vec3 at) {
        ASSERT_EQ(ps.particles().size(), 6u);
        for (const auto& p : ps.particles()) {
            EXPECT_EQ(p.position, at);
            EXPECT_EQ(p.age, 0.0f);
        }
    };
    expectFreshBurstAt({3, 0, 4});

    struct Case {
        const char* how;
        std::function<void(bool)> switchOn;
    };
    const Case cases[] = {
        {"its object", [&](bool on) { copy.setActive(on); }},
        {"its parent", [&](bool on) { holder.setActive(on); }},
        {"the system itself", [&](bool on) { ps.setEnabled(on); }},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        frames(8);  // the last burst is still alive when the effect is put away
        ASSERT_EQ(ps.particles().size(), 6u);
        c.switchOn(false);
        EXPECT_TRUE(ps.particles().empty());
        holder.transform().setPosition({++x, 2, 0});  // the bullet flew on; the effect rides on it
        c.switchOn(true);
        expectFreshBurstAt({x + 3, 2, 4});
    }
}

// The upgrade panel pauses the world (time scale 0) while an effect plays: its sparks hold
// still and wait, and die on time once the world runs again.
TEST_F(RenderParticles, APausedWorldKeepsABurstAsItWas) {
    ParticleSettings s;
    s.burstOnEnable = 5;
    s.lifetime = 0.25f;
    engine::SceneObject& flash = make("LevelUp");
    flash.setActive(false);
    ParticleSystem& ps = flash.addComponent<ParticleSystem>(s);
    engine.time().setTimeScale(0.0f);
    flash.setActive(true);
    ASSERT_EQ(ps.particles().size(), 5u);
    const std::vector<ParticleSystem::Particle> thrown(ps.particles().begin(), ps.particles().end());

    frames(64);
    ASSERT_EQ(ps.particles().size(), 5u);
    for (std::size_t i = 0; i < thrown.size(); ++i) {
        EXPECT_EQ(ps.particles()[i].position, thrown[i].position);
        EXPECT_EQ(ps.particles()[i].age, 0.0f);
    }
    engine.time().setTimeScale(1.0f);
    frames(15);
    EXPECT_EQ(ps.particles().size(), 5u);
    frame();
    EXPECT_TRUE(ps.particles().empty());
}

// Bursts draw from the engine's one random source: the same seed throws the same sparks.
TEST_F(RenderParticles, TheSameSeedThrowsTheSameBurst) {
    auto burst = [this] {
        engine.random().reseed(42);
        ParticleSystem& ps = emitter({});
        ps.emit(8);
        return std::vector<ParticleSystem::Particle>(ps.particles().begin(), ps.particles().end());
    };
    const auto a = burst();
    const auto b = burst();
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].velocity, b[i].velocity);
}

}  // namespace
