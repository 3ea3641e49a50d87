#include "engine/render/scene_draw_list.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/character_rig.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "engine/render/trail_renderer.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::SceneObject;
namespace meshes = engine::meshes;

// A camera at z = -10 looking along +Z with a 90 degree view: at z = 0 the view reaches 10 up
// and down and 5.625 to either side (portrait 1080 x 1920).
class SceneDrawListTest : public testsupport::EngineTest {
protected:
    static constexpr float kHalfWidth = 5.625f;
    static constexpr float kHalfHeight = 10.0f;

    engine::RenderWorld world;
    engine::SceneDrawList list;
    engine::Camera* cam = nullptr;

    void SetUp() override {
        world.setScreenSize({1080, 1920});
        SceneObject& o = make("Camera");
        o.transform().setPosition({0, 0, -10});
        cam = &o.addComponent<engine::Camera>();
        cam->fieldOfView = 90.0f;
    }

    SceneObject& box(glm::vec3 at, glm::vec3 scale = glm::vec3(1.0f)) {
        SceneObject& o = make("Box");
        o.transform().setPosition(at);
        o.transform().setLocalScale(scale);
        o.addComponent<engine::MeshRenderer>(meshes::box(), engine::Material::create(engine::Shader::Lit, {1, 0, 0, 1}));
        return o;
    }

    void build() { list.build(world, cam->projectionMatrix() * cam->viewMatrix(), cam->transform().position(), 0.0); }
};

// The edges of the view: whatever reaches into it is drawn, whatever lies wholly outside is
// not. A box of side 1 reaches half a unit from its centre along each axis.
TEST_F(SceneDrawListTest, DrawsWhatReachesIntoTheViewAndLeavesOutWhatLiesOutside) {
    struct Case {
        const char* what;
        glm::vec3 at;
        glm::vec3 scale;
        bool drawn;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 0}, glm::vec3(1), true},
        {"a tenth of it over the right edge", {kHalfWidth + 0.4f, 0, 0}, glm::vec3(1), true},
        {"a tenth of it over the left edge", {-kHalfWidth - 0.4f, 0, 0}, glm::vec3(1), true},
        {"a tenth of it under the top edge", {0, kHalfHeight + 0.4f, 0}, glm::vec3(1), true},
        {"clear of the right edge", {kHalfWidth + 1.5f, 0, 0}, glm::vec3(1), false},
        {"clear of the bottom edge", {0, -kHalfHeight - 1.5f, 0}, glm::vec3(1), false},
        {"behind the camera", {0, 0, -12}, glm::vec3(1), false},
        {"past the far clip", {0, 0, 495}, glm::vec3(1), false},
        // Its centre is 1.4 past the edge, but at scale 4 it reaches 2 from it.
        {"a big one reaching in", {kHalfWidth + 1.4f, 0, 0}, glm::vec3(4), true},
        {"a long one reaching in", {kHalfWidth + 1.4f, 0, 0}, {4, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& o = box(c.at, c.scale);
        build();
        EXPECT_EQ(list.drawn(), c.drawn ? 1 : 0);
        EXPECT_EQ(list.culled(), c.drawn ? 0 : 1);
        EXPECT_EQ(list.drawCalls(), c.drawn ? 1 : 0);
        o.destroy();
        frame();
    }
}

// A part is judged where its world matrix puts it: under a parent out of view that moves it
// back into view, it is drawn, and its neighbours keep their order in the batch.
TEST_F(SceneDrawListTest, JudgesEachRendererWhereItsParentsPutIt) {
    box({-1, 0, 0});
    SceneObject& parent = make("Rig");
    parent.transform().setPosition({40, 0, 0});
    SceneObject& part = parent.createChild("Part");
    part.addComponent<engine::MeshRenderer>(meshes::box(), engine::Material::create(engine::Shader::Lit, {0, 0, 1, 1}));
    box({1, 0, 0});

    build();
    EXPECT_EQ(list.drawn(), 2);
    EXPECT_EQ(list.culled(), 1);

    part.transform().setLocalPosition({-40, 2, 0});
    build();
    ASSERT_EQ(list.drawn(), 3);
    EXPECT_EQ(list.culled(), 0);
    const auto& f = list.instances();
    const std::size_t stride = engine::SceneDrawList::kInstanceFloats;
    EXPECT_EQ(f[12], -1.0f);  // the first box's x
    EXPECT_EQ(f[stride + 13], 2.0f);  // the part's y
    EXPECT_EQ(f[2 * stride + 12], 1.0f);
}

// A rig is judged whole first: out of view it takes every part with it, in view it brings
// them all, and across an edge each part answers for itself.
TEST_F(SceneDrawListTest, JudgesARigWholeBeforeItsParts) {
    const auto lit = engine::Material::create(engine::Shader::Lit, {1, 1, 1, 1});
    const std::vector<std::shared_ptr<engine::Material>> materials{lit, lit, lit};
    const int parts = static_cast<int>(engine::RigDefinition::soldier().parts.size());
    struct Case {
        const char* what;
        float x;
        int drawn;  // -1: some, not all
    };
    const Case cases[] = {
        {"in the middle", 0.0f, parts},
        {"its hips just past the right edge", kHalfWidth + 0.6f, -1},
        {"an arm's length past the right edge", kHalfWidth + 3.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& o = make("Soldier");
        o.transform().setPosition({c.x, -1.0f, 0.0f});
        engine::CharacterRig::build(o, engine::RigDefinition::soldier(), materials);
        build();
        if (c.drawn < 0) {
            EXPECT_GT(list.drawn(), 0);
            EXPECT_GT(list.culled(), 0);
        } else {
            EXPECT_EQ(list.drawn(), c.drawn);
        }
        EXPECT_EQ(list.drawn() + list.culled(), parts);
        o.destroy();
        frame();
    }
}

TEST_F(SceneDrawListTest, LeavesOutShadowsParticlesAndTrailsOutOfView) {
    for (float x : {0.0f, 30.0f}) make("Shadow").addComponent<engine::BlobShadow>().transform().setPosition({x, 0, 0});
    engine::ParticleSettings still;
    still.speed = 0.0f;
    for (float x : {kHalfWidth + 0.2f, -30.0f}) {
        SceneObject& o = make("Sparks");
        o.transform().setPosition({x, 0, 0});
        o.addComponent<engine::ParticleSystem>(still).emit(1);
    }
    build();
    EXPECT_EQ(list.shadows().count, 1u);
    EXPECT_EQ(list.particles().count, 1u);
    EXPECT_EQ(list.discs()[0], 0.0f);
    EXPECT_EQ(list.discs()[engine::SceneDrawList::kDiscFloats], kHalfWidth + 0.2f);
    EXPECT_TRUE(list.ribbonIndices().empty());
    EXPECT_EQ(list.drawCalls(), 2) << "shadows, particles";

    // A shot straight across the view, from far left to far right: neither end is in view,
    // the trail between them is.
    SceneObject& shot = make("Shot");
    auto& trail = shot.addComponent<engine::TrailRenderer>();
    trail.time = 1.0f;
    for (float x = -30.0f; x <= 30.0f; x += 4.0f) {
        shot.transform().setPosition({x, 0, 0});
        frame();
    }
    build();
    EXPECT_FALSE(list.ribbonIndices().empty());

    shot.transform().setPosition({0, 0, -40});  // the whole trail behind the camera
    trail.clear();
    for (float x = -30.0f; x <= 30.0f; x += 4.0f) {
        shot.transform().setPosition({x, 0, -40});
        frame();
    }
    build();
    EXPECT_TRUE(list.ribbonIndices().empty());
}

}  // namespace
