// Bodies: moved by velocity in each fixed step after onFixedUpdate, solids pushed apart, and
// numbers that are not finite refused with one line naming the object.

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <glm/geometric.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

using engine::Body;
using engine::CapsuleCollider;
using engine::Collider;
using engine::Physics;
using engine::SceneObject;
using engine::SphereCollider;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// NaN fails every ordered comparison, so a range check written as `value < 0` lets it through. The
// cases below feed both NaN and infinity to setters, transforms and queries.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class PhysicsBodyTest : public physicstest::PhysicsTest {};

// The object must already have a Body: the result of the lookup is dereferenced without a check.
Body& body(SceneObject& o) { return *o.getComponent<Body>(); }

// Sets the velocity inside the fixed step itself, so the distance covered shows the order of work.
// If bodies were moved before onFixedUpdate, the first step would still see zero velocity and a
// three-step run would cover only two steps.
class SetsVelocity : public engine::Component {
protected:
    void onFixedUpdate() override { object().getComponent<Body>()->setVelocity({10, 0, 0}); }
};

TEST_F(PhysicsBodyTest, VelocitySetInAFixedUpdateMovesTheBodyInThatStep) {
    SceneObject& holder = at("Holder", {0, 0, 5});
    holder.transform().setLocalScale(glm::vec3(2.0f));  // a scaled parent does not scale the motion
    SceneObject& o = holder.createChild("Mover");
    o.addComponent<Body>();
    o.addComponent<SetsVelocity>();
    frame();  // a frame too short for a fixed step: it starts, nothing moves
    EXPECT_EQ(o.transform().position(), glm::vec3(0, 0, 5));
    frame(engine::Time::kFixedStep * 3);  // 0.075 s in the accumulator: three steps
    // 10 units a second over three steps of 0.02 s gives 0.6. The 0.015 s left of the 0.075 s is
    // too short for a fourth step. The world position is checked because the parent's scale of 2
    // would turn an unconverted local move into 1.2.
    EXPECT_NEAR(o.transform().position().x, 0.6f, 1e-5f);
    EXPECT_NEAR(o.transform().position().z, 5.0f, 1e-5f);
}

class PhysicsSeparationTest : public physicstest::PhysicsTest, public testing::WithParamInterface<int> {};

// With all centres on one point there is no direction between them to push along, so the
// separation has to come up with one, and it must lie in the ground plane because y is checked to
// stay 0.
TEST_P(PhysicsSeparationTest, FightersPlacedOnOnePointEndApart) {
    std::vector<SceneObject*> crowd;
    for (int i = 0; i < GetParam(); ++i) crowd.push_back(&fighter("Fighter", {3, 0, 4}));  // capsules of radius 0.5
    // In a crowd, pushing one pair apart can press either of them into a third, so the distances
    // are checked after 60 frames and not after the first.
    frames(60, engine::Time::kFixedStep);
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        const glm::vec3 p = crowd[i]->transform().position();
        EXPECT_FLOAT_EQ(p.y, 0.0f) << "fighter " << i << " stays on the ground";
        // Starting at i + 1 visits each pair once: 1 pair for two fighters, 3 for three, 21 for
        // seven. Two radii of 0.5 touch at 1, and 0.999 leaves room for rounding.
        for (std::size_t j = i + 1; j < crowd.size(); ++j) {
            const glm::vec3 q = crowd[j]->transform().position();
            EXPECT_GE(glm::length(p - q), 0.999f) << "fighters " << i << " and " << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Crowds, PhysicsSeparationTest, testing::Values(2, 3, 7));

TEST_F(PhysicsBodyTest, BodyIsPushedOutOfAStillSolidWhichStaysWhileTriggersAreNotPushed) {
    SceneObject& wall = at("Wall", {0, 0, 0});
    wall.addComponent<SphereCollider>().setRadius(2.0f);
    SceneObject& ball = at("Ball", {1, 0, 0});
    ball.addComponent<Body>();
    ball.addComponent<SphereCollider>();  // radius 0.5
    SceneObject& ghost = bullet("Ghost", {-1, 0, 0}, {0, 0, 0});
    step();
    EXPECT_EQ(wall.transform().position(), glm::vec3(0, 0, 0));
    // The radii 2 and 0.5 touch at 2.5, so the ball travels 1.5 along +x, the side it already lay
    // on. The wall has no Body and takes no share of the push, and one step clears the whole
    // overlap.
    EXPECT_NEAR(ball.transform().position().x, 2.5f, 1e-5f);
    EXPECT_EQ(ghost.transform().position(), glm::vec3(-1, 0, 0));
}

// A walker at the origin about to step by `step`, with one other fighter (capsules of radius
// 0.5: they touch at 1 apart) standing at `other`.
struct ClearStepCase {
    // Becomes part of the test's name, so it must be unique in its list and hold only letters,
    // digits and underscores.
    const char* name;
    glm::vec3 other;
    glm::vec3 step;
    // What clearStep should return: a displacement that may be shorter than `step` or point
    // another way.
    glm::vec3 taken;
};

class PhysicsClearStepTest : public physicstest::PhysicsTest, public testing::WithParamInterface<ClearStepCase> {};

TEST_P(PhysicsClearStepTest, AWalkerClosesTheGapToABodyInItsWaySlidesAlongItAndWalksFreeElsewhere) {
    const ClearStepCase& c = GetParam();
    SceneObject& walker = fighter("Walker", {0, 0, 0});
    fighter("Other", c.other);
    step();  // the ground plan is filed at the end of a step
    const glm::vec3 taken = body(walker).clearStep(c.step);
    EXPECT_NEAR(taken.x, c.taken.x, 1e-5f);
    EXPECT_NEAR(taken.y, c.taken.y, 1e-5f);
    EXPECT_NEAR(taken.z, c.taken.z, 1e-5f);
}

const float kDiagonal = std::sqrt(0.5f);  // a unit apart at 45 degrees: touching

// At 1.05 apart the gap is 0.05, so a step of 0.1 is cut to 0.05. On the diagonal, the direction
// to the other is (0.707, 0, 0.707) and the step's part along it is 0.0707, which is the vector
// (0.05, 0, 0.05). Taking that from (0.1, 0, 0) leaves (0.05, 0, -0.05).
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsClearStepTest,
    testing::Values(ClearStepCase{"InTheOpen", {3, 0, 0}, {0.1f, 0.2f, 0.1f}, {0.1f, 0.2f, 0.1f}},
                    ClearStepCase{"ClosesTheGapAhead", {1.05f, 0, 0}, {0.1f, 0, 0}, {0.05f, 0, 0}},
                    ClearStepCase{"WaitsBehindOneTouching", {1, 0, 0}, {0.1f, 0, 0}, {0, 0, 0}},
                    ClearStepCase{"WaitsBehindOnePressedInto", {0.8f, 0, 0}, {0.1f, 0, 0}, {0, 0, 0}},
                    // Touching ahead and to the side: the part towards it goes, the part across stays.
                    ClearStepCase{"SlidesRoundOneAheadToTheSide", {kDiagonal, 0, kDiagonal}, {0.1f, 0, 0}, {0.05f, 0, -0.05f}},
                    ClearStepCase{"WalksAwayFromOneTouching", {-1, 0, 0}, {0.1f, 0, 0}, {0.1f, 0, 0}},
                    ClearStepCase{"PassesOneBeside", {0, 0, 1}, {0.1f, 0, 0}, {0.1f, 0, 0}}),
    [](const testing::TestParamInfo<ClearStepCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsBodyTest, WalkersInAFileFollowTheOneAheadInTheSameStepAndOthersLayersAreNoHindrance) {
    SceneObject& front = fighter("Front", {1, 0, 0});
    SceneObject& rear = fighter("Rear", {0, 0, 0});
    SceneObject& ghost = fighter("Ghost", {0, 0, 1.05f});
    physics.setLayersTouch(0, 3, false);
    ghost.setLayer(3);
    step();
    // The front walker has to ask first. Its transform is not moved here, so the room the rear one
    // then finds comes from the clearStep call itself. The two start touching, and in the other
    // order the rear one would get nothing.
    EXPECT_EQ(body(front).clearStep({0.1f, 0, 0}), glm::vec3(0.1f, 0, 0));
    EXPECT_NEAR(body(rear).clearStep({0.1f, 0, 0}).x, 0.1f, 1e-6f) << "the front one has made room already";
    // The gap to the rear walker is about 0.05, so a step of 0.1 would be shortened if the layers
    // touched.
    EXPECT_EQ(body(ghost).clearStep({0, 0, -0.1f}), glm::vec3(0, 0, -0.1f)) << "its layer does not touch theirs";
    SceneObject& loose = at("Loose", {5, 0, 0});
    loose.addComponent<Body>();
    EXPECT_EQ(body(loose).clearStep({0.1f, 0, 0}), glm::vec3(0.1f, 0, 0)) << "no solid of its own";
}

struct RefusalCase {
    const char* name;
    // Makes one refused call; `unchanged` then checks that the value from before it is still
    // there.
    std::function<void(SceneObject&)> act;
    std::function<bool(SceneObject&)> unchanged;
};

class PhysicsRefusalTest : public physicstest::PhysicsTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(PhysicsRefusalTest, NumberThatIsNotFiniteIsRefusedWithOneLineNamingTheObject) {
    SceneObject& o = at("Gunner", {0, 0, 0});
    o.addComponent<Body>().setVelocity({1, 2, 3});
    o.addComponent<CapsuleCollider>();
    // Capturing starts after the setup, so the count below covers the refused call alone.
    engine::log::Capture log;
    GetParam().act(o);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, spdlog::level::warn);
    EXPECT_THAT(log.lines()[0].text, testing::HasSubstr("'Gunner'"));
    EXPECT_TRUE(GetParam().unchanged(o));
}

CapsuleCollider& capsule(SceneObject& o) { return *o.getComponent<CapsuleCollider>(); }

// The velocity cases compare with the (1, 2, 3) set in the test body, the capsule cases with the
// collider's defaults. A negative radius is finite but is refused in the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRefusalTest,
    testing::Values(
        RefusalCase{"VelocityNaN", [](SceneObject& o) { body(o).setVelocity({kNaN, 0, 0}); },
                    [](SceneObject& o) { return body(o).velocity() == glm::vec3(1, 2, 3); }},
        RefusalCase{"VelocityInfinite", [](SceneObject& o) { body(o).setVelocity({0, 0, -kInf}); },
                    [](SceneObject& o) { return body(o).velocity() == glm::vec3(1, 2, 3); }},
        RefusalCase{"RadiusNegative", [](SceneObject& o) { capsule(o).setRadius(-1.0f); },
                    [](SceneObject& o) { return capsule(o).radius() == 0.5f; }},
        RefusalCase{"RadiusNaN", [](SceneObject& o) { capsule(o).setRadius(kNaN); },
                    [](SceneObject& o) { return capsule(o).radius() == 0.5f; }},
        RefusalCase{"HeightInfinite", [](SceneObject& o) { capsule(o).setHeight(kInf); },
                    [](SceneObject& o) { return capsule(o).height() == 2.0f; }},
        RefusalCase{"CentreNaN", [](SceneObject& o) { capsule(o).setCentre({0, kNaN, 0}); },
                    [](SceneObject& o) { return capsule(o).centre() == glm::vec3(0.0f); }}),
    [](const testing::TestParamInfo<RefusalCase>& i) { return std::string(i.param.name); });

TEST_F(PhysicsBodyTest, ColliderPlacedAtNoNumberLeavesTheWorldWithOneLineAndComesBack) {
    SceneObject& zone = at("Zone", {0, 0, 0});
    zone.addComponent<SphereCollider>().setTrigger(true);
    listen(zone);
    SceneObject& lost = at("Lost", {0.2f, 0, 0});
    lost.addComponent<Body>();
    Collider& lostCollider = lost.addComponent<SphereCollider>();
    Collider& near = at("Near", {0.5f, 0, 0}).addComponent<SphereCollider>();
    near.setTrigger(true);  // a solid would push the body aside
    step();
    // Zone and Near overlap too, but neither has a Body and no event is expected from that pair.
    ASSERT_THAT(take(), ElementsAre("Zone enter Lost"));

    engine::log::Capture log;
    lost.transform().setPosition({kNaN, 0, 0});
    frames(5, engine::Time::kFixedStep);
    // Five steps with the bad position give one line: it is reported when the collider goes bad,
    // not on each step.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0].text, testing::HasSubstr("'Lost'"));
    // Dropping out of the world ends the contact like moving away does, so the listener still gets
    // its exit.
    EXPECT_THAT(take(), ElementsAre("Zone exit Lost"));
    // The rest of the world is untouched by it.
    EXPECT_THAT(Physics::overlapSphere({0.3f, 0, 0}, 0.1f), ElementsAre(zone.getComponent<Collider>(), &near));

    lost.transform().setPosition({0.2f, 0, 0});
    step();
    EXPECT_THAT(take(), ElementsAre("Zone enter Lost"));
    // ElementsAre checks order as well: the collider that came back stands between the other two,
    // not at the end.
    EXPECT_THAT(Physics::overlapSphere({0.3f, 0, 0}, 0.1f),
                ElementsAre(zone.getComponent<Collider>(), &lostCollider, &near));

    lost.transform().setLocalScale({1, kInf, 1});  // gone bad again: a new line
    step();
    // The count is for the whole capture: one line for the NaN position, one for the infinite
    // scale, and none for coming back.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(PhysicsBodyTest, QueryThatIsNotFiniteFindsNothingWithOneLine) {
    at("Here", {0, 0, 0}).addComponent<SphereCollider>();
    step();
    engine::log::Capture log;
    EXPECT_THAT(Physics::overlapSphere({kNaN, 0, 0}, 1.0f), IsEmpty());
    EXPECT_THAT(Physics::overlapSphere({0, 0, 0}, kInf), IsEmpty());
    EXPECT_THAT(Physics::overlapSphere({0, 0, 0}, -1.0f), IsEmpty());
    // Each refused query writes its own line, and the negative radius counts among them.
    EXPECT_EQ(log.lines().size(), 3u);
    // A valid query finds the sphere, so the empty results above come from the refusal and not
    // from an empty world.
    EXPECT_EQ(Physics::overlapSphere({0, 0, 0}, 1.0f).size(), 1u);
}

TEST_F(PhysicsBodyTest, MoveThatWouldOverflowIsRefusedOnceAndTheBodyStays) {
    // The largest float is about 3.403e38. Position and velocity are both finite, so each is
    // accepted alone, but one step adds 0.02 * 3e38 = 6e36 and the sum of 3.46e38 would be
    // infinite.
    SceneObject& o = at("Runaway", {3.4e38f, 0, 0});
    o.addComponent<Body>().setVelocity({3e38f, 0, 0});
    engine::log::Capture log;
    frames(3, engine::Time::kFixedStep);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0].text, testing::HasSubstr("'Runaway'"));
    EXPECT_EQ(o.transform().position().x, 3.4e38f);
}

}  // namespace
