// Particles, trails and rigs on screen.

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/character_rig.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "tests/engine/render/gl_fixture.h"

namespace {

using engine::SceneObject;

// The camera looks along +Z at height 1 with +X to the right, over a black background. A pixel
// where nothing was drawn therefore equals kBlack exactly.
class RenderEffects : public testsupport::GlTest {
protected:
    static constexpr glm::u8vec4 kBlack{0, 0, 0, 255};
    // Runs while the fixture is being constructed, when the base class with its world is ready but
    // SetUp has not yet made the renderer.
    engine::Camera& cam = [this]() -> engine::Camera& {
        engine::Camera& c = camera({0, 1, -8}, {0, 1, 0});
        c.backgroundColor = {0, 0, 0, 1};
        return c;
    }();

    // Drops the fraction of the pixel position and ignores the depth. It does not check bounds
    // either, so the point has to lie within the view.
    glm::u8vec4 pixelAt(const engine::Screenshot& s, glm::vec3 world) {
        const glm::vec3 p = cam.worldToScreenPoint(world);
        return s.at(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

TEST_F(RenderEffects, ABurstShowsAroundItsEmitterUntilItDies) {
    engine::ParticleSettings settings;
    // With no speed and equal start and end values, the particles stay on the emitter and look
    // alike at each age, so the pixel does not depend on the moment of the shot.
    settings.speed = 0.0f;
    settings.startSize = settings.endSize = 0.6f;
    settings.startColor = settings.endColor = {1, 1, 1, 1};
    settings.lifetime = 0.5f;
    SceneObject& o = make("Flash");
    o.transform().setPosition({1, 1, 0});
    engine::ParticleSystem& ps = o.addComponent<engine::ParticleSystem>(settings);
    ps.emit(3);

    engine::Screenshot s = shot();
    EXPECT_GT(pixelAt(s, {1, 1, 0}).r, 200);
    EXPECT_EQ(pixelAt(s, {1, 1.7f, 0}), kBlack) << "a disc, not a square";
    EXPECT_EQ(pixelAt(s, {-1, 1, 0}), kBlack);
    // These frames have to outlast the lifetime of 0.5 seconds; a longer lifetime needs more of
    // them.
    frames(40);
    EXPECT_EQ(pixelAt(shot(), {1, 1, 0}), kBlack);
}

// A pooled impact: made, put away, then taken out at the hit point and switched on, which is
// all it takes for its burst to show there.
TEST_F(RenderEffects, APooledImpactShowsItsBurstWhereItIsSwitchedOn) {
    engine::ParticleSettings settings;
    settings.speed = 0.0f;
    settings.startSize = settings.endSize = 0.6f;
    settings.startColor = settings.endColor = {1, 1, 1, 1};
    // No emit call follows in this test, so what shows at the end can come only from switching the
    // object on.
    settings.burstOnEnable = 3;
    SceneObject& hit = make("Hit");
    hit.transform().setPosition({1, 1, 0});
    hit.addComponent<engine::ParticleSystem>(settings);
    hit.setActive(false);
    EXPECT_EQ(pixelAt(shot(), {1, 1, 0}), kBlack);

    // Moved while still inactive. Switching it on first could start the burst at the old place,
    // which the last check rules out.
    hit.transform().setPosition({-1, 1, 0});
    hit.setActive(true);
    const engine::Screenshot s = shot();
    EXPECT_GT(pixelAt(s, {-1, 1, 0}).r, 200);
    EXPECT_EQ(pixelAt(s, {1, 1, 0}), kBlack) << "nothing left where it was made";
}

TEST_F(RenderEffects, ATrailStreaksBehindAMovingObject) {
    SceneObject& bullet = make("Bullet");
    engine::TrailRenderer& trail = bullet.addComponent<engine::TrailRenderer>();
    trail.width = 0.4f;
    trail.time = 1.0f;
    trail.color = {0, 1, 0, 1};
    // Nine positions with a frame after each, so the trail gets a point at each step. Steps of 0.5
    // are exact in a float, so the loop does reach 2. The trail's time has to cover these frames
    // and the shot.
    for (float x = -2.0f; x <= 2.0f; x += 0.5f) {
        bullet.transform().setPosition({x, 1, 0});
        frame();
    }
    const engine::Screenshot s = shot();
    // The middle was passed several frames ago and may have faded, so green needs only a minimum.
    // Red can be exact, as neither the trail nor the background has any.
    EXPECT_GT(pixelAt(s, {0, 1, 0}).g, 100);
    EXPECT_EQ(pixelAt(s, {0, 1, 0}).r, 0);
    EXPECT_EQ(pixelAt(s, {0, 1.6f, 0}), kBlack);
    EXPECT_EQ(pixelAt(s, {-2.5f, 1, 0}), kBlack) << "nothing before the first point";
    EXPECT_GE(renderer->lastFrame().drawCalls, 1);
}

TEST_F(RenderEffects, ASoldierRigStandsInItsColours) {
    // Unlit, so that the pixels can be compared with exact colours. The place in the list decides
    // which parts take a material: the first colours the torso and legs, the second the head.
    const std::vector<std::shared_ptr<engine::Material>> materials{
        engine::Material::create(engine::Shader::Unlit, {0, 0, 1, 1}),
        engine::Material::create(engine::Shader::Unlit, {1, 0, 0, 1}),
        engine::Material::create(engine::Shader::Unlit, {0, 1, 0, 1})};
    SceneObject& soldier = make("Soldier");
    soldier.transform().setRotation(engine::lookRotation({0, 0, -1}));  // facing the camera
    engine::CharacterRig::build(soldier, engine::RigDefinition::soldier(), materials);

    const engine::Screenshot s = shot();
    EXPECT_EQ(pixelAt(s, {0, 1.3f, 0}), glm::u8vec4(0, 0, 255, 255)) << "torso";
    EXPECT_EQ(pixelAt(s, {0, 1.78f, 0}), glm::u8vec4(255, 0, 0, 255)) << "head";
    EXPECT_EQ(pixelAt(s, {0, 2.1f, 0}), kBlack) << "above the head";
    EXPECT_EQ(pixelAt(s, {0.12f, 0.5f, 0}), glm::u8vec4(0, 0, 255, 255)) << "a leg";
    // Counts the whole frame, so drawing the rig bone by bone would raise it.
    EXPECT_EQ(renderer->lastFrame().drawCalls, 2) << "box parts and capsule parts";
}

}  // namespace
