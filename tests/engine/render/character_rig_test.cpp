#include "engine/render/character_rig.h"

#include <gtest/gtest.h>

#include "engine/anim/anim_graph.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Bone;
using engine::CharacterRig;
using engine::Material;
using engine::RigDefinition;

class RenderRig : public testsupport::EngineTest {
protected:
    engine::RenderWorld world;
    std::vector<std::shared_ptr<Material>> materials{Material::create(engine::Shader::Lit, {0, 0.4f, 0, 1}),
                                                     Material::create(engine::Shader::Lit, {1, 0.8f, 0.6f, 1}),
                                                     Material::create(engine::Shader::Lit, {0.1f, 0.1f, 0.1f, 1})};
    engine::SceneObject& soldier = make("Soldier");
};

TEST_F(RenderRig, BuildsABoneTreeWithItsPartsAsBatchedRenderers) {
    CharacterRig& rig = CharacterRig::build(soldier, RigDefinition::soldier(), materials);
    ASSERT_NE(rig.bone(Bone::Head), nullptr);
    EXPECT_EQ(rig.bone(Bone::Hips)->parent(), &soldier);
    EXPECT_EQ(rig.bone(Bone::Head)->parent(), rig.bone(Bone::Torso));
    EXPECT_EQ(rig.bone(Bone::RightArm)->parent(), rig.bone(Bone::Torso));
    EXPECT_EQ(rig.bone(Bone::LeftLeg)->parent(), rig.bone(Bone::Hips));
    EXPECT_EQ(rig.bone(Bone::Head)->getComponentInChildren<engine::MeshRenderer>()->sharedMaterial(), materials[1]);

    // Standing in the rest pose: feet near the ground, head on top, about 1.9 tall.
    float low = 1e9f, high = -1e9f;
    int parts = 0;
    for (const auto& b : world.batches()) {
        for (const engine::MeshRenderer* r : b->renderers.items()) {
            ++parts;
            for (const engine::Vertex& v : r->mesh()->vertices()) {
                const float y = (r->transform().localToWorld() * glm::vec4(v.position, 1.0f)).y;
                low = std::min(low, y);
                high = std::max(high, y);
            }
        }
    }
    EXPECT_EQ(parts, static_cast<int>(RigDefinition::soldier().parts.size()));
    EXPECT_NEAR(low, 0.0f, 0.1f);
    EXPECT_NEAR(high, 1.9f, 0.1f);
    EXPECT_EQ(world.batches().size(), 2u) << "boxes and capsules";
}

TEST_F(RenderRig, MissingMaterialsStopTheBuildBeforeAnythingIsMade) {
    const std::vector<std::shared_ptr<Material>> two(materials.begin(), materials.begin() + 2);
    EXPECT_THROW(CharacterRig::build(soldier, RigDefinition::soldier(), two), std::invalid_argument);
    EXPECT_TRUE(soldier.children().empty());
    EXPECT_EQ(soldier.getComponent<CharacterRig>(), nullptr);
}

// Without an Animator the rig shows its own pose; a positive pitch swings a hanging arm back
// (towards -Z) and lowering the hips lowers everything on them.
TEST_F(RenderRig, TheRigsOwnPoseMovesTheBones) {
    CharacterRig& rig = CharacterRig::build(soldier, RigDefinition::soldier(), materials);
    rig.pose[Bone::RightArm].x = 1.0f;
    rig.pose.hipsHeight = 0.5f;
    frame();
    const glm::vec3 shoulder = rig.bone(Bone::RightArm)->transform().position();
    const glm::vec3 hand = rig.bone(Bone::RightArm)->transform().localToWorld() * glm::vec4(0, -0.5f, 0, 1);
    EXPECT_LT(hand.z, shoulder.z - 0.3f);
    EXPECT_NEAR(rig.bone(Bone::Hips)->transform().position().y, 0.5f, 1e-5f);
}

// With an Animator, its pose wins: the fighter's attack swings the arms, the rig follows.
TEST_F(RenderRig, AnAnimatorsPoseDrivesTheRig) {
    CharacterRig& rig = CharacterRig::build(soldier, RigDefinition::soldier(), materials);
    auto& animator = soldier.addComponent<engine::Animator>(engine::AnimGraph::build(engine::AnimatorController::fighter()));
    rig.pose[Bone::Head].y = 1.0f;  // ignored: the animator poses the rig
    animator.setTrigger("attack");
    frames(8);
    const engine::Pose& pose = animator.pose();
    ASSERT_NE(pose[Bone::RightArm], glm::vec3(0.0f)) << "the attack clip moves the arm";
    for (int b = 0; b < engine::kBoneCount; ++b) {
        const glm::quat expected = pose.rotation(static_cast<Bone>(b));
        const glm::quat actual = rig.bone(static_cast<Bone>(b))->transform().localRotation();
        EXPECT_NEAR(glm::abs(glm::dot(expected, actual)), 1.0f, 1e-5f) << "bone " << b;
    }
}

}  // namespace

// A rig the camera cannot see keeps its last pose until it comes into view; one at the edge of
// the view, partly in it, is posed.
namespace {

TEST_F(RenderRig, ARigOutOfTheCamerasViewTakesItsPoseOnlyOnceInView) {
    engine::SceneObject& eye = make("Camera");
    eye.transform().setPosition({0, 10, -10});
    eye.transform().setRotation(engine::lookRotation({0, -1, 1}));
    eye.addComponent<engine::Camera>().fieldOfView = 50.0f;
    CharacterRig& rig = CharacterRig::build(soldier, RigDefinition::soldier(), materials);
    frame();
    const glm::quat rest = rig.bone(Bone::Head)->transform().localRotation();
    rig.pose[Bone::Head].y = 1.0f;
    struct Case {
        glm::vec3 at;
        bool posed;
    };
    for (const Case& c : {Case{{0, 0, 200}, false}, Case{{0, 0, -40}, false}, Case{{60, 0, 0}, false}, Case{{0, 0, 0}, true}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.z);
        soldier.transform().setPosition(c.at);
        frame();
        EXPECT_EQ(rig.bone(Bone::Head)->transform().localRotation() != rest, c.posed);
    }
}

}  // namespace

// In a run that draws nothing, only the rigs something hangs from (a muzzle on an arm) are
// still posed, since that something moves with them; the others, and their animators, rest.
namespace {

TEST_F(RenderRig, WhenNothingIsDrawnOnlyARigCarryingSomethingIsPosed) {
    world.setNothingDrawn(true);
    for (const bool carrying : {false, true}) {
        SCOPED_TRACE(carrying ? "carrying a muzzle" : "only its parts");
        engine::SceneObject& fighter = make("Fighter");
        CharacterRig& rig = CharacterRig::build(fighter, RigDefinition::soldier(), materials);
        auto& animator = fighter.addComponent<engine::Animator>(engine::AnimGraph::build(engine::AnimatorController::fighter()));
        if (carrying) rig.bone(Bone::RightArm)->createChild("Muzzle");
        const glm::quat rest = rig.bone(Bone::RightArm)->transform().localRotation();
        animator.setTrigger("attack");
        frames(8);
        EXPECT_EQ(rig.bone(Bone::RightArm)->transform().localRotation() != rest, carrying);
        EXPECT_EQ(animator.triggerSet(animator.parameterIndex("attack")), !carrying) << "the clock stops with the rig";
    }
}

// Culling trusts the rig's reach for all its parts at once: no pose may take a vertex out of
// it, whatever the root's place, turn and uneven scale. A soldier with a long weapon (the
// bigger reach) and its limbs flung every way, a hundred times over.
TEST_F(RenderRig, NoPoseTakesAPartOutOfTheRigsReach) {
    RigDefinition armed = RigDefinition::soldier();
    armed.parts.push_back({Bone::RightArm, engine::meshes::box(), {0.0f, -0.6f, 0.5f}, {0.1f, 0.1f, 1.2f}, 2});
    CharacterRig& rig = CharacterRig::build(soldier, armed, materials);
    soldier.transform().setPosition({3, 0, -2});
    soldier.transform().setRotation(engine::lookRotation({1, 0, 1}));
    soldier.transform().setLocalScale({1.3f, 0.9f, 1.1f});
    engine::Random& random = engine.random();
    float closest = 1e9f;  // the least room left over any pose
    for (int i = 0; i < 100; ++i) {
        for (glm::vec3& a : rig.pose.angles) {
            a.x = random.range(-3.2f, 3.2f);
            a.y = random.range(-3.2f, 3.2f);
            a.z = random.range(-3.2f, 3.2f);
        }
        rig.pose.hipsHeight = random.range(0.2f, 1.2f);
        frame();
        const CharacterRig::Reach reach = rig.reach();
        for (const auto& b : world.batches())
            for (const engine::MeshRenderer* r : b->renderers.items())
                for (const engine::Vertex& v : r->mesh()->vertices()) {
                    const glm::vec3 p(r->transform().localToWorld() * glm::vec4(v.position, 1.0f));
                    closest = std::min(closest, reach.radius - glm::distance(p, reach.centre));
                }
    }
    EXPECT_GE(closest, -1e-4f);
    // Yet close enough to cull by: the arm's joints and the weapon laid end to end from the
    // hips are 1.93 long, and standing straight the rig is stretched by its largest scale.
    rig.pose = engine::Pose{};
    frame();
    EXPECT_LT(rig.reach().radius, 1.3f * 2.1f);
}

}  // namespace
