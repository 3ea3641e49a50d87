/*
 * Checks which batch each mesh renderer belongs to as it is enabled, changed, switched off or
 * destroyed, reading the world's lists without drawing a picture. Renderers are never handed the
 * world: they are added to scene objects while the fixture's world exists, and the tests then
 * compare a text summary of its batches. The summary keeps the world's own batch order, so that
 * order is part of what the tests expect.
 */
#include "engine/render/render_world.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Material;
using engine::MeshRenderer;
using engine::RenderWorld;
using engine::Shader;
namespace meshes = engine::meshes;

class RenderWorldTest : public testsupport::EngineTest {
protected:
    // Held by pointer so that a test can end the world and start another while the scene objects
    // live on.
    std::unique_ptr<RenderWorld> world = std::make_unique<RenderWorld>();

    // Instances per (mesh name, shader), skipping empty batches.
    std::vector<std::string> batches() const {
        // Two Lit boxes read "box/0 x2" and one Unlit box "box/2 x1", the number after the slash
        // being the shader's enum value.
        std::vector<std::string> out;
        for (const auto& b : world->batches())
            if (!b->renderers.items().empty())
                out.push_back(b->mesh->name() + "/" + std::to_string(static_cast<int>(b->shader)) + " x" +
                              std::to_string(b->renderers.items().size()));
        return out;
    }
    MeshRenderer& renderer(const meshes::MeshPtr& mesh, std::shared_ptr<Material> m) {
        return make().addComponent<MeshRenderer>(mesh, std::move(m));
    }
};

TEST_F(RenderWorldTest, RenderersGroupByMeshAndShaderNotByMaterial) {
    auto red = Material::create(Shader::Lit, {1, 0, 0, 1});
    auto blue = Material::create(Shader::Lit, {0, 0, 1, 1});
    auto glow = Material::create(Shader::Unlit, {1, 1, 0, 1});
    // Red and blue differ only in colour, so they share box/0; glow's shader and the capsule's
    // mesh each need a batch of their own.
    renderer(meshes::box(), red);
    renderer(meshes::box(), blue);
    renderer(meshes::box(), glow);
    renderer(meshes::capsule(), red);
    EXPECT_EQ(batches(), (std::vector<std::string>{"box/0 x2", "box/2 x1", "capsule/0 x1"}));
}

TEST_F(RenderWorldTest, RenderersJoinAndLeaveAsTheyAreEnabledChangedAndDestroyed) {
    auto lit = Material::create(Shader::Lit, glm::vec4(1));
    MeshRenderer& a = renderer(meshes::box(), lit);
    MeshRenderer& b = renderer(meshes::box(), lit);
    MeshRenderer& c = renderer(meshes::box(), lit);

    b.object().setActive(false);  // leaving from the middle keeps the others listed
    EXPECT_EQ(batches(), (std::vector<std::string>{"box/0 x2"}));
    a.setEnabled(false);
    // With a disabled and b's object inactive, c was the last box, so its move leaves only the
    // sphere batch to list.
    c.setMesh(meshes::sphere());
    EXPECT_EQ(batches(), (std::vector<std::string>{"sphere/0 x1"}));
    c.setSharedMaterial(Material::create(Shader::Unlit, glm::vec4(1)));
    // b returns to box/0 alone because a is still disabled.
    b.object().setActive(true);
    EXPECT_EQ(batches(), (std::vector<std::string>{"box/0 x1", "sphere/2 x1"}));
    c.object().destroy();
    // The frame gives the destroyed object its chance to go before the batches are read.
    frame();
    EXPECT_EQ(batches(), (std::vector<std::string>{"box/0 x1"}));

    // A renderer made without a mesh or material joins once it has both.
    MeshRenderer& later = make().addComponent<MeshRenderer>();
    later.setMesh(meshes::ring());
    EXPECT_EQ(batches(), (std::vector<std::string>{"box/0 x1"}));
    later.material();  // a default Lit material of its own
    EXPECT_EQ(batches(), (std::vector<std::string>{"box/0 x1", "ring/0 x1"}));
}

TEST_F(RenderWorldTest, OwnMaterialIsACopyMadeOnceAndSharedMaterialIsShared) {
    auto red = Material::create(Shader::Unlit, {1, 0, 0, 1});
    MeshRenderer& a = renderer(meshes::box(), red);
    MeshRenderer& b = renderer(meshes::box(), red);

    engine::Material& own = a.material();
    EXPECT_NE(&own, red.get());
    EXPECT_EQ(&a.material(), &own);
    EXPECT_EQ(own.shader(), Shader::Unlit);
    own.setColor("_Color", {0, 1, 0, 1});
    // Set on the copy only: the shared material still lacks the name, and reading it there gives a
    // zero vector.
    own.setColor("_Flash", {1, 1, 1, 1});
    EXPECT_EQ(red->color("_Color"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(b.sharedMaterial()->mainColor(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(own.mainColor(), glm::vec4(0, 1, 0, 1));
    EXPECT_TRUE(own.hasColor("_Flash"));
    EXPECT_FALSE(red->hasColor("_Flash"));
    EXPECT_EQ(red->color("_Flash"), glm::vec4(0));
    // The copy keeps the Unlit shader, so a stays in the batch it shares with b.
    EXPECT_EQ(batches(), (std::vector<std::string>{"box/2 x2"}));
}

// A world that goes first (a test's, a run's) leaves its members harmless: they are no longer
// drawn and later switching them off or destroying them touches nothing freed.
TEST_F(RenderWorldTest, MembersOutliveTheirWorldSafely) {
    MeshRenderer& r = renderer(meshes::box(), Material::create(Shader::Lit, glm::vec4(1)));
    engine::Camera& cam = make().addComponent<engine::Camera>();
    world.reset();
    EXPECT_EQ(engine::Camera::main(), nullptr);
    EXPECT_EQ(cam.pixelSize(), glm::ivec2(540, 960));
    r.setEnabled(false);
    cam.object().destroy();
    frame();

    // Enabling again is what joins r to the new world.
    world = std::make_unique<RenderWorld>();
    r.setEnabled(true);
    EXPECT_EQ(batches(), (std::vector<std::string>{"box/0 x1"}));
}

}  // namespace
