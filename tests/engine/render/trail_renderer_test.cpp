#include "engine/render/trail_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/render_world.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::TrailRenderer;

class RenderTrails : public testsupport::EngineTest {
protected:
    engine::RenderWorld world;
    engine::SceneObject& bullet = make("Bullet");
    TrailRenderer& trail = bullet.addComponent<TrailRenderer>();

    void moveTo(float x) {
        bullet.transform().setPosition({x, 0, 0});
        frame();
    }
};

TEST_F(RenderTrails, KeepsPointsAsTheObjectMovesAndDropsThemWhenOld) {
    trail.time = 4.0f / 64.0f;
    trail.minVertexDistance = 0.5f;
    moveTo(0.0f);
    moveTo(0.2f);  // too close to the last point to keep
    moveTo(1.0f);
    moveTo(2.0f);
    ASSERT_EQ(trail.pointCount(), 3);
    EXPECT_EQ(trail.point(0), glm::vec3(0, 0, 0));
    EXPECT_EQ(trail.point(2), glm::vec3(2, 0, 0));
    EXPECT_FLOAT_EQ(trail.pointAge(0), 0.75f);
    EXPECT_FLOAT_EQ(trail.pointAge(2), 0.0f);

    moveTo(2.0f);  // standing still: the oldest point goes, nothing new comes
    ASSERT_EQ(trail.pointCount(), 2);
    EXPECT_EQ(trail.point(0), glm::vec3(1, 0, 0));
}

TEST_F(RenderTrails, AFullRingDropsTheOldestPoints) {
    trail.time = 100.0f;
    trail.minVertexDistance = 0.0f;
    for (int i = 0; i < TrailRenderer::kCapacity + 5; ++i) moveTo(static_cast<float>(i));
    ASSERT_EQ(trail.pointCount(), TrailRenderer::kCapacity);
    EXPECT_EQ(trail.point(0).x, 5.0f);
    EXPECT_EQ(trail.point(TrailRenderer::kCapacity - 1).x, TrailRenderer::kCapacity + 4.0f);
}

// A pooled bullet fired again starts a fresh trail instead of one reaching back to where it
// was put away.
TEST_F(RenderTrails, SwitchingOffForgetsTheTrail) {
    moveTo(0.0f);
    moveTo(1.0f);
    bullet.setActive(false);
    EXPECT_TRUE(world.trails().empty());
    bullet.transform().setPosition({50, 0, 0});
    bullet.setActive(true);
    frame();
    ASSERT_EQ(trail.pointCount(), 1);
    EXPECT_EQ(trail.point(0), glm::vec3(50, 0, 0));
    EXPECT_EQ(world.trails().size(), 1u);
}

}  // namespace
