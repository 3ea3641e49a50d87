// The same shaders on a GLES 3.0 context, the dialect of phones and the web.

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/gl_program.h"
#include "engine/render/mesh_renderer.h"
#include "tests/engine/render/gl_fixture.h"

namespace {

class RenderGles : public testsupport::GlTest {
protected:
    // Hides the base's function of the same name, so this suite opens a GLES context instead of a
    // desktop one. The base's teardown still applies and closes it, which matters because the
    // platform is one static shared by the suites.
    static void SetUpTestSuite() { openContext(true); }
};

TEST_F(RenderGles, TheSameShadersDrawOnAGlesContext) {
    // rfind from position 0 can match only at the start, so this is a prefix test. It stops the
    // test if the shaders would be built in another dialect.
    ASSERT_EQ(engine::GlProgram::header().rfind("#version 300 es", 0), 0u);
    engine::Camera& cam = camera({0, 6, -6}, {0, 0, 0});
    engine::SceneObject& ground = make("Ground");
    ground.transform().setLocalScale({50, 1, 50});
    ground.addComponent<engine::MeshRenderer>(engine::meshes::ground(),
                                              engine::Material::create(engine::Shader::Ground, {0.3f, 0.6f, 0.3f, 1}));
    engine::SceneObject& cube = make("Cube");
    cube.transform().setPosition({0, 0.5f, 0});
    cube.addComponent<engine::MeshRenderer>(engine::meshes::box(), engine::Material::create(engine::Shader::Lit, {1, 0, 0, 1}));

    const engine::Screenshot s = shot();
    const glm::vec3 c = cam.worldToScreenPoint({0, 0.5f, 0});
    const glm::u8vec4 red = s.at(static_cast<int>(c.x), static_cast<int>(c.y));
    // Lighting dims the red by an amount not pinned here, but it cannot add green to a colour that
    // has none.
    EXPECT_GT(red.r, 80);
    EXPECT_EQ(red.g, 0);
    const glm::vec3 g = cam.worldToScreenPoint({3, 0, 3});
    const glm::u8vec4 floor = s.at(static_cast<int>(g.x), static_cast<int>(g.y));
    // Shading changes the ground's brightness, so only the order of its channels is compared: 0.6
    // green against 0.3 red.
    EXPECT_GT(floor.g, floor.r);
}

}  // namespace
