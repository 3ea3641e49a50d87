/*
 * Checks how a camera turns world points into pixels and which camera counts as the main one.
 * Cameras are components on scene objects, so the tests place and turn the object and then read
 * the result from worldToScreenPoint. Its x and y are pixels from the bottom left, and its z is
 * the distance ahead in world units. The screen size comes from the render world, so setting it
 * there changes what existing cameras return.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/render_world.h"
#include "tests/support/engine_fixture.h"

namespace {

class RenderCamera : public testsupport::EngineTest {
protected:
    engine::RenderWorld world;

    engine::Camera& cameraAt(glm::vec3 position, glm::vec3 forward, glm::vec3 up = {0, 1, 0}) {
        engine::SceneObject& o = make("Camera");
        o.transform().setPosition(position);
        o.transform().setRotation(engine::lookRotation(forward, up));
        return o.addComponent<engine::Camera>();
    }
};

TEST_F(RenderCamera, ProjectsWorldPointsToPixelsFromTheBottomLeft) {
    world.setScreenSize({1080, 1920});
    engine::Camera& cam = cameraAt({0, 0, -10}, {0, 0, 1});
    cam.fieldOfView = 90.0f;  // the view's top edge is one unit up per unit ahead

    struct Case {
        glm::vec3 world;
        glm::vec3 screen;
    };
    // At depth 10 the 90 degree view reaches 10 units up and down. A point at y = -5 is half of
    // that, so it lands at 960 - 480 = 480. Sideways the reach is 10 * 1080 / 1920 = 5.625 units,
    // which lands at x = 1080.
    const float halfHeight = 960.0f;
    const Case cases[] = {
        {{0, 0, 0}, {540, 960, 10}},                       // straight ahead: the centre
        {{0, 10, 0}, {540, 1920, 10}},                     // on the top edge
        {{0, -5, 0}, {540, 960 - halfHeight / 2, 10}},     // halfway down
        {{10 * 1080.0f / 1920.0f, 0, 0}, {1080, 960, 10}},  // on the right edge: +X is right
        {{0, 0, -20}, {540, 960, -10}},                    // behind: negative depth
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
        const glm::vec3 p = cam.worldToScreenPoint(c.world);
        EXPECT_NEAR(p.x, c.screen.x, 0.05f);
        EXPECT_NEAR(p.y, c.screen.y, 0.05f);
        EXPECT_NEAR(p.z, c.screen.z, 1e-4f);
    }
}

// The follow camera moves the camera's object: the projection follows, and the object's scale
// (a scaled parent) does not distort the view.
TEST_F(RenderCamera, FollowsItsObjectAndIgnoresItsScale) {
    engine::SceneObject& rig = make("Rig");
    // If the parent's scale got into the view, the depth of 20 expected below would come out as 20
    // / 3.
    rig.transform().setLocalScale({3, 3, 3});
    engine::SceneObject& o = rig.createChild("Camera");
    // Looking straight down is parallel to the usual up of +Y, which would leave the turn about
    // the view axis undecided. +Z is given as up instead.
    o.transform().setRotation(engine::lookRotation({0, -1, 0}, {0, 0, 1}));
    engine::Camera& cam = o.addComponent<engine::Camera>();
    const glm::ivec2 size = cam.pixelSize();

    rig.transform().setPosition({5, 20, 7});
    glm::vec3 p = cam.worldToScreenPoint({5, 0, 7});
    EXPECT_NEAR(p.x, size.x / 2.0f, 0.05f);
    EXPECT_NEAR(p.y, size.y / 2.0f, 0.05f);
    EXPECT_NEAR(p.z, 20.0f, 1e-4f);
    EXPECT_GT(cam.worldToScreenPoint({5, 0, 9}).y, p.y) << "+Z is up on a top-down screen";

    rig.transform().setPosition({0, 20, 0});
    p = cam.worldToScreenPoint({5, 0, 7});
    EXPECT_GT(p.x, size.x / 2.0f);
}

TEST_F(RenderCamera, TheEarliestEnabledCameraIsMainAndTheScreenIsTheWorlds) {
    engine::Camera& first = cameraAt({0, 0, 0}, {0, 0, 1});
    engine::Camera& second = cameraAt({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(engine::Camera::main(), &first);
    first.setEnabled(false);
    EXPECT_EQ(engine::Camera::main(), &second);
    // Switching the first camera on again makes it main once more, so the order is not that of the
    // latest enabling.
    first.setEnabled(true);
    EXPECT_EQ(engine::Camera::main(), &first);

    world.setScreenSize({300, 200});
    EXPECT_EQ(first.pixelSize(), glm::ivec2(300, 200));
    EXPECT_NEAR(first.worldToScreenPoint({0, 0, 5}).x, 150.0f, 1e-3f);
}

}  // namespace
