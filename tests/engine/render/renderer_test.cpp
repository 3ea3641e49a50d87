#include "engine/render/renderer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/mesh_renderer.h"
#include "tests/engine/render/gl_fixture.h"

namespace {

using engine::Material;
using engine::MeshRenderer;
using engine::SceneObject;
using engine::Shader;
namespace meshes = engine::meshes;

constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};

bool reddish(glm::u8vec4 p) { return p.r > 80 && p.g < 20 && p.b < 20; }
bool bluish(glm::u8vec4 p) { return p.b > 80 && p.r < 20 && p.g < 20; }
int brightness(glm::u8vec4 p) { return p.r + p.g + p.b; }
std::string str(glm::u8vec4 p) { return fmt::format("rgba({}, {}, {}, {})", p.r, p.g, p.b, p.a); }

class RenderScene : public testsupport::GlTest {
protected:
    SceneObject& draw(const meshes::MeshPtr& mesh, const std::shared_ptr<Material>& material, glm::vec3 at,
                      glm::vec3 scale = glm::vec3(1.0f)) {
        SceneObject& o = make(mesh->name());
        o.transform().setPosition(at);
        o.transform().setLocalScale(scale);
        o.addComponent<MeshRenderer>(mesh, material);
        return o;
    }
    glm::u8vec4 pixelAt(const engine::Screenshot& s, const engine::Camera& cam, glm::vec3 world) {
        const glm::vec3 p = cam.worldToScreenPoint(world);
        return s.at(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

TEST_F(RenderScene, ARedCubeAtTheCentreFillsTheCentreAndLeavesTheCornersToTheBackground) {
    engine::Camera& cam = camera({0, 0, -5}, {0, 0, 0});
    cam.backgroundColor = {0, 1, 0, 1};
    draw(meshes::box(), Material::create(Shader::Lit, kRed), {0, 0, 0});

    const engine::Screenshot s = shot();
    const glm::ivec2 size = s.size();
    EXPECT_TRUE(reddish(s.at(size.x / 2, size.y / 2))) << str(s.at(size.x / 2, size.y / 2));
    EXPECT_EQ(s.at(2, 2), glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(s.at(size.x - 3, size.y - 3), glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(renderer->lastFrame().drawCalls, 1);
}

// A 10 x 10 grid in two colours seen from above: every cube shows where the camera projects
// it, the gaps show the background, and the two materials that differ only in colour share
// one draw. Drawn one object at a time instead, the picture is the same to the pixel.
TEST_F(RenderScene, HundredInstancedCubesAppearWhereTheCameraProjectsThemInOneDraw) {
    engine::Camera& cam = camera({0, 40, 0}, {0, 0, 0}, {0, 0, 1});
    cam.backgroundColor = {1, 1, 1, 1};
    auto red = Material::create(Shader::Lit, kRed);
    auto blue = Material::create(Shader::Lit, kBlue);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            draw(meshes::box(), (i + j) % 2 ? blue : red, {i * 2.0f - 9.0f, 0.0f, j * 2.0f - 9.0f}, glm::vec3(1.2f));

    const engine::Screenshot batched = shot();
    EXPECT_EQ(renderer->lastFrame().drawCalls, 1);
    EXPECT_EQ(renderer->lastFrame().instances, 100);
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            SCOPED_TRACE(testing::Message() << "cube " << i << "," << j);
            const glm::vec3 centre{i * 2.0f - 9.0f, 0.6f, j * 2.0f - 9.0f};
            const glm::u8vec4 p = pixelAt(batched, cam, centre);
            EXPECT_TRUE((i + j) % 2 ? bluish(p) : reddish(p)) << str(p);
            EXPECT_EQ(pixelAt(batched, cam, centre + glm::vec3(1.0f, -0.6f, 1.0f)), glm::u8vec4(255));
        }
    }
    // +X is to the right on screen and +Z up, as the camera's projection says.
    EXPECT_LT(cam.worldToScreenPoint({-9, 0, 0}).x, cam.worldToScreenPoint({9, 0, 0}).x);
    EXPECT_LT(cam.worldToScreenPoint({0, 0, -9}).y, cam.worldToScreenPoint({0, 0, 9}).y);

    renderer->setInstancing(false);
    const engine::Screenshot oneByOne = shot();
    EXPECT_EQ(renderer->lastFrame().drawCalls, 100);
    for (int y = 0; y < batched.size().y; ++y)
        for (int x = 0; x < batched.size().x; ++x) ASSERT_EQ(batched.at(x, y), oneByOne.at(x, y)) << x << "," << y;
}

// The ground faces the camera (so it is not culled), is lit, and carries darker grid lines on
// every second unit; above the horizon is the background.
TEST_F(RenderScene, TheGroundIsDrawnWithItsGridUnderTheSky) {
    engine::Camera& cam = camera({0, 8, -14}, {0, 0, 0});
    cam.backgroundColor = {0, 0, 0, 1};
    draw(meshes::ground(), Material::create(Shader::Ground, {0.5f, 0.7f, 0.4f, 1.0f}), {0, 0, 0}, {200, 1, 200});

    const engine::Screenshot s = shot();
    const glm::u8vec4 cell = pixelAt(s, cam, {1, 0, 1});
    EXPECT_GT(cell.g, cell.r);
    EXPECT_GT(cell.g, cell.b);
    EXPECT_GT(cell.g, 60);
    for (glm::vec3 line : {glm::vec3(2, 0, 1), glm::vec3(1, 0, 0), glm::vec3(-4, 0, 3)})
        EXPECT_LT(brightness(pixelAt(s, cam, line)), brightness(cell) * 9 / 10) << line.x << "," << line.z;
    EXPECT_EQ(s.at(s.size().x / 2, s.size().y - 2), glm::u8vec4(0, 0, 0, 255));
}

TEST_F(RenderScene, DisabledAndDestroyedObjectsLeaveTheirBatch) {
    engine::Camera& cam = camera({0, 0, -6}, {0, 0, 0});
    cam.backgroundColor = {0, 0, 0, 1};
    auto red = Material::create(Shader::Lit, kRed);
    SceneObject& left = draw(meshes::box(), red, {-1.5f, 0, 0});
    SceneObject& right = draw(meshes::box(), red, {1.5f, 0, 0});

    EXPECT_TRUE(reddish(pixelAt(shot(), cam, {-1.5f, 0, 0})));
    left.setActive(false);
    engine::Screenshot s = shot();
    EXPECT_EQ(pixelAt(s, cam, {-1.5f, 0, 0}), glm::u8vec4(0, 0, 0, 255));
    EXPECT_TRUE(reddish(pixelAt(s, cam, {1.5f, 0, 0})));
    EXPECT_EQ(renderer->lastFrame().instances, 1);

    right.destroy();
    left.setActive(true);
    s = shot();
    EXPECT_TRUE(reddish(pixelAt(s, cam, {-1.5f, 0, 0})));
    EXPECT_EQ(pixelAt(s, cam, {1.5f, 0, 0}), glm::u8vec4(0, 0, 0, 255));
}

// Culling keeps what shows: a box whose centre lies past the right edge of the view, a strip of
// it on screen, is drawn to the edge; one wholly past the left edge is left out.
TEST_F(RenderScene, ABoxReachingInFromPastTheEdgeIsDrawnAndOneOutsideIsLeftOut) {
    engine::Camera& cam = camera({0, 0, -6}, {0, 0, 0});
    cam.backgroundColor = {0, 0, 0, 1};
    auto red = Material::create(Shader::Lit, kRed);
    // At the box's front (z = -0.5) the view reaches 5.5 * tan 30 * 270 / 480 = 1.79 to the side.
    draw(meshes::box(), red, {2.2f, 0, 0});
    draw(meshes::box(), red, {-4.0f, 0, 0});

    const engine::Screenshot s = shot();
    EXPECT_EQ(renderer->lastFrame().instances, 1);
    EXPECT_EQ(renderer->lastFrame().culled, 1);
    const glm::vec3 edge = cam.worldToScreenPoint({1.75f, 0, -0.5f});
    ASSERT_GT(edge.x, s.size().x - 10);
    ASSERT_LT(edge.x, s.size().x);
    const glm::u8vec4 p = s.at(static_cast<int>(edge.x), static_cast<int>(edge.y));
    EXPECT_TRUE(reddish(p)) << str(p);
}

// One renderer's own material (a dead enemy's grey) changes that object only, and it stays in the
// shared draw; the shared material changes everyone who uses it.
TEST_F(RenderScene, OwnMaterialsRecolourOneObjectAndSharedOnesRecolourAll) {
    engine::Camera& cam = camera({0, 0, -6}, {0, 0, 0});
    auto red = Material::create(Shader::Lit, kRed);
    SceneObject& a = draw(meshes::box(), red, {-1.5f, 0, 0});
    draw(meshes::box(), red, {1.5f, 0, 0});

    a.getComponent<MeshRenderer>()->material().setColor("_Color", kBlue);
    engine::Screenshot s = shot();
    EXPECT_TRUE(bluish(pixelAt(s, cam, {-1.5f, 0, 0})));
    EXPECT_TRUE(reddish(pixelAt(s, cam, {1.5f, 0, 0})));
    EXPECT_EQ(renderer->lastFrame().drawCalls, 1);

    red->setColor("_Color", kBlue);
    EXPECT_TRUE(bluish(pixelAt(shot(), cam, {1.5f, 0, 0})));
}

// A hit flash whitens one of the objects that share a material, still in their one draw, and
// fades back to its colour within its time; the material itself never changes.
TEST_F(RenderScene, AHitFlashWhitensOneObjectOfASharedMaterialAndFadesOut) {
    engine::Camera& cam = camera({0, 0, -6}, {0, 0, 0});
    auto red = Material::create(Shader::Lit, kRed);
    SceneObject& hit = draw(meshes::box(), red, {-1.5f, 0, 0});
    draw(meshes::box(), red, {1.5f, 0, 0});
    const glm::u8vec4 before = pixelAt(shot(), cam, {-1.5f, 0, 0});

    hit.getComponent<MeshRenderer>()->flash(0.1f);
    engine::Screenshot s = shot();  // a frame into the flash
    const glm::u8vec4 flashed = pixelAt(s, cam, {-1.5f, 0, 0});
    EXPECT_GT(flashed.g, 150) << str(flashed);
    EXPECT_GT(flashed.b, 150) << str(flashed);
    EXPECT_GE(flashed.r, before.r) << str(flashed);
    EXPECT_TRUE(reddish(pixelAt(s, cam, {1.5f, 0, 0}))) << "the other one keeps its colour";
    EXPECT_EQ(renderer->lastFrame().drawCalls, 1);
    EXPECT_EQ(red->mainColor(), kRed);

    frames(3);  // 5/64 s in: most of the way back
    const glm::u8vec4 fading = pixelAt(shot(), cam, {-1.5f, 0, 0});
    EXPECT_LT(fading.g, flashed.g) << str(fading);
    EXPECT_GT(fading.g, before.g) << str(fading);
    frames(1);  // 7/64 s in
    EXPECT_EQ(pixelAt(shot(), cam, {-1.5f, 0, 0}), before) << "over after its 0.1 s";
}

// Unlit surfaces blend by their alpha over what is behind them (a warning ring over the
// floor); blob shadows darken the floor under their object and fade as it rises.
TEST_F(RenderScene, BlendedRingsAndBlobShadowsLieOverTheFloor) {
    engine::Camera& cam = camera({0, 12, 0}, {0, 0, 0}, {0, 0, 1});
    draw(meshes::ground(), Material::create(Shader::Lit, {0.6f, 0.6f, 0.6f, 1.0f}), {0, 0, 0}, {100, 1, 100});
    draw(meshes::ring(), Material::create(Shader::Unlit, {1.0f, 0.0f, 0.0f, 0.5f}), {-3, 0.05f, 0}, glm::vec3(1.5f));
    SceneObject& caster = make("Caster");
    caster.transform().setPosition({3, 0, 0});
    caster.addComponent<engine::BlobShadow>(1.0f, 0.6f);

    engine::Screenshot s = shot();
    const glm::u8vec4 floor = pixelAt(s, cam, {0, 0, 3});
    const glm::u8vec4 ring = pixelAt(s, cam, {-3 + 1.35f, 0, 0});
    EXPECT_GT(ring.r, floor.r);
    EXPECT_LT(ring.g, floor.g);
    EXPECT_GT(ring.g, 10) << "half the floor shows through";
    EXPECT_EQ(pixelAt(s, cam, {-3, 0, 0}), floor) << "the ring's hole";
    EXPECT_LT(brightness(pixelAt(s, cam, {3, 0, 0})), brightness(floor) * 7 / 10);

    caster.transform().setPosition({3, engine::BlobShadow::kFadeHeight, 0});
    s = shot();
    EXPECT_EQ(pixelAt(s, cam, {3, 0, 0}), floor);
}

}  // namespace
