// The one distance test every contact and query rests on, and where a collider's local centre
// and size end up in the world under scale, rotation and parents.

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/physics/capsule_shape.h"
#include "tests/engine/physics/physics_fixture.h"

using engine::CapsuleCollider;
using engine::CapsuleShape;
using engine::SceneObject;
using engine::SphereCollider;

namespace {

// Endpoints of two segments, p0-p1 and q0-q1, with the distance expected between them. Equal
// endpoints make a segment of no length, so the same table also covers points.
struct DistanceCase {
    const char* name;
    glm::vec3 p0, p1, q0, q1;
    float distance;
};

class PhysicsSegmentTest : public testing::TestWithParam<DistanceCase> {};

// How far `p` lies from the segment [a, b]: the closest points must lie on their segments.
float offSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A segment of no length would divide 0 by 0 here, and the NaN would pass through the clamp,
    // so its first end is used instead.
    const float t = len2 == 0.0f ? 0.0f : std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return glm::length(a + ab * t - p);
}

// Every case runs in both argument orders, since a branch that treats the first segment
// differently from the second could be right in only one of them. The output arguments are swapped
// along with the inputs, so onP belongs to segment p in either order.
TEST_P(PhysicsSegmentTest, ClosestPointsAreAsFarApartAsTheSegments) {
    const DistanceCase& c = GetParam();
    for (bool swapped : {false, true}) {
        glm::vec3 onP, onQ;
        const float d2 = swapped ? engine::closestPoints(c.q0, c.q1, c.p0, c.p1, onQ, onP)
                                 : engine::closestPoints(c.p0, c.p1, c.q0, c.q1, onP, onQ);
        // closestPoints returns the squared distance, hence the root before comparing.
        EXPECT_NEAR(std::sqrt(d2), c.distance, 1e-5f) << (swapped ? "swapped" : "as given");
        EXPECT_NEAR(glm::length(onP - onQ), c.distance, 1e-5f);
        // The right distance alone proves little, as two points off the segments could also be
        // that far apart. Overlapping parallel segments have many closest pairs, so the test asks
        // only that the points lie on their segments, not which ones they are.
        EXPECT_NEAR(offSegment(onP, c.p0, c.p1), 0.0f, 1e-5f);
        EXPECT_NEAR(offSegment(onQ, c.q0, c.q1), 0.0f, 1e-5f);
    }
}

// In UprightAboveAndAside the top end (0, 1, 0) faces the bottom end (3, 5, 0), a 3-4-5 triangle.
// UprightSideBySide shares the heights 1 to 2, so only the sideways offset of 3 and 4 counts,
// again giving 5. In Touching the segments cross at (1, 1, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsSegmentTest,
    testing::Values(DistanceCase{"Crossing", {-1, 0, 0}, {1, 0, 0}, {0, -1, 2}, {0, 1, 2}, 2.0f},
                    DistanceCase{"Parallel", {0, 0, 0}, {0, 2, 0}, {1, 1, 0}, {1, 3, 0}, 1.0f},
                    DistanceCase{"ParallelEndToEnd", {0, 0, 0}, {0, 1, 0}, {0, 3, 0}, {0, 4, 0}, 2.0f},
                    DistanceCase{"UprightSideBySide", {0, 2, 0}, {0, 0, 0}, {3, 1, 4}, {3, 5, 4}, 5.0f},
                    DistanceCase{"UprightAboveAndAside", {0, 0, 0}, {0, 1, 0}, {3, 5, 0}, {3, 9, 0}, 5.0f},
                    DistanceCase{"UprightAndPointOver", {0, 0, 0}, {0, 2, 0}, {2, 5, 0}, {2, 5, 0}, std::sqrt(13.0f)},
                    DistanceCase{"UprightAndLevelSegment", {0, 0, 0}, {0, 2, 0}, {-1, 1, 1}, {1, 1, 1}, 1.0f},
                    DistanceCase{"EndNearMiddle", {0, 0, 0}, {4, 0, 0}, {2, 1, 0}, {2, 5, 0}, 1.0f},
                    DistanceCase{"EndsClosest", {0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}, std::sqrt(2.0f)},
                    DistanceCase{"PointAndSegment", {1, 1, 0}, {1, 1, 0}, {0, 0, 0}, {3, 0, 0}, 1.0f},
                    DistanceCase{"PointBeyondTheEnd", {-3, 4, 0}, {-3, 4, 0}, {0, 0, 0}, {3, 0, 0}, 5.0f},
                    DistanceCase{"TwoPoints", {0, 0, 0}, {0, 0, 0}, {0, 3, 4}, {0, 3, 4}, 5.0f},
                    DistanceCase{"Touching", {0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}, 0.0f}),
    [](const testing::TestParamInfo<DistanceCase>& i) { return std::string(i.param.name); });

// The expected a and b are the world ends of the capsule's inner segment, not its tips, which lie
// a radius further out. A sphere has both at its centre and leaves axis and height unused.
struct ShapeCase {
    const char* name;
    bool capsule;
    CapsuleCollider::Axis axis;
    float radius, height;
    glm::vec3 centre, position, scale;
    glm::quat rotation;
    glm::vec3 a, b;
    float worldRadius;
};

class PhysicsWorldShapeTest : public testsupport::EngineTest, public testing::WithParamInterface<ShapeCase> {};

TEST_P(PhysicsWorldShapeTest, LocalSizeFollowsTheObjectsPlaceTurnAndScale) {
    const ShapeCase& c = GetParam();
    SceneObject& o = make("Shape");
    o.transform().setPosition(c.position);
    o.transform().setRotation(c.rotation);
    o.transform().setLocalScale(c.scale);
    engine::Collider* collider;
    if (c.capsule) {
        auto& k = o.addComponent<CapsuleCollider>();
        k.setAxis(c.axis);
        k.setHeight(c.height);
        collider = &k;
    } else {
        collider = &o.addComponent<SphereCollider>();
    }
    collider->setRadius(c.radius);
    collider->setCentre(c.centre);
    const CapsuleShape s = collider->worldShape();
    // The ends are compared in order, so a must come from the negative end of the local axis and b
    // from the positive one.
    EXPECT_NEAR(glm::length(s.a - c.a), 0.0f, 1e-5f) << s.a.x << "," << s.a.y << "," << s.a.z;
    EXPECT_NEAR(glm::length(s.b - c.b), 0.0f, 1e-5f) << s.b.x << "," << s.b.y << "," << s.b.z;
    EXPECT_NEAR(s.radius, c.worldRadius, 1e-5f);
}

// The quaternion constructor takes w first, so this is the identity.
const glm::quat kNoTurn(1, 0, 0, 0);
const glm::quat kQuarterAboutZ = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));  // X turns to Y
using Axis = CapsuleCollider::Axis;

// SphereByLargestScale: centre (0, 1, 0) scales to (0, 3, 0) and moves to (1, 5, 3), and the
// radius is 0.5 * 3. In the next case the height is 2 * 3 = 6 and the radius 0.5 * 2 = 1, so the
// ends lie 3 - 1 = 2 from the centre. In the last case 0.3 - 0.5 is negative, and both ends stay
// at the centre.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsWorldShapeTest,
    testing::Values(
        ShapeCase{"SphereByLargestScale", false, Axis::Y, 0.5f, 0, {0, 1, 0}, {1, 2, 3}, {1, 3, 2}, kNoTurn,
                  {1, 5, 3}, {1, 5, 3}, 1.5f},
        ShapeCase{"CapsuleHeightByItsAxisRadiusByTheOthers", true, Axis::Y, 0.5f, 2, {0, 0, 0}, {0, 0, 0}, {2, 3, 1},
                  kNoTurn, {0, -2, 0}, {0, 2, 0}, 1.0f},
        ShapeCase{"CapsuleTurned", true, Axis::X, 0.5f, 3, {0, 0, 0}, {4, 0, 0}, {1, 1, 1}, kQuarterAboutZ,
                  {4, -1, 0}, {4, 1, 0}, 0.5f},
        ShapeCase{"CapsuleCentreTurnedWithIt", true, Axis::Z, 0.25f, 1.5f, {1, 0, 0}, {0, 0, 0}, {1, 1, 1},
                  kQuarterAboutZ, {0, 1, -0.5f}, {0, 1, 0.5f}, 0.25f},
        ShapeCase{"CapsuleShorterThanItsCapsIsABall", true, Axis::Y, 0.5f, 0.6f, {0, 0, 0}, {0, 0, 0}, {1, 1, 1},
                  kNoTurn, {0, 0, 0}, {0, 0, 0}, 0.5f}),
    [](const testing::TestParamInfo<ShapeCase>& i) { return std::string(i.param.name); });

// The parent's scale of 2 acts on both the child's offset, 1 to 2, and the sphere's default
// radius, 0.5 to 1. These values are exact in floats, so plain equality holds.
TEST(PhysicsChildShapeTest, ChildTakesItsParentsScale) {
    engine::Engine engine(1);
    SceneObject& parent = engine.scenes().active().create("Parent");
    parent.transform().setLocalScale(glm::vec3(2.0f));
    SceneObject& child = parent.createChild("Child");
    child.transform().setLocalPosition({1, 0, 0});
    const CapsuleShape s = child.addComponent<SphereCollider>().worldShape();
    EXPECT_EQ(s.a, glm::vec3(2, 0, 0));
    EXPECT_EQ(s.radius, 1.0f);
}

}  // namespace
