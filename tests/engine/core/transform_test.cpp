// Transform: world values through a parent chain, the cached matrix following every change,
// re-parenting, and look rotations.

#include "engine/core/transform.h"

#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

using engine::SceneObject;

namespace {

constexpr float kEps = 1e-5f;

glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected) {
    // A NaN in either vector makes this comparison false, so it counts as a mismatch.
    if (glm::length(actual - expected) <= kEps) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Same rotation: q and -q are.
testing::AssertionResult near(const glm::quat& actual, const glm::quat& expected) {
    // The dot product of two unit quaternions is the cosine of half the angle between them, so
    // this tolerance is looser than the one for vectors: 1 - 1e-5 lets through about half a
    // degree.
    if (std::abs(glm::dot(actual, expected)) >= 1.0f - kEps) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "rotations differ";
}

class TransformTest : public testsupport::EngineTest {
protected:
    // Grandparent at (1,0,0), turned 90 degrees about +Y (+Z becomes +X, +X becomes -Z), scaled 2;
    // parent one unit ahead of it, child one unit to the parent's right, turned 90 more.
    SceneObject& grand = make("Grand");
    SceneObject& parent = grand.createChild("Parent");
    SceneObject& child = parent.createChild("Child");

    void SetUp() override {
        grand.transform().setLocalPosition({1, 0, 0});
        grand.transform().setLocalRotation(yaw(90));
        grand.transform().setLocalScale(glm::vec3(2.0f));
        parent.transform().setLocalPosition({0, 0, 1});
        child.transform().setLocalPosition({1, 0, 0});
        child.transform().setLocalRotation(yaw(90));
    }
};

TEST_F(TransformTest, WorldValuesComposeThroughTheParentChain) {
    // Parent: (0,0,1) scaled by 2 and turned becomes (2,0,0), and adding (1,0,0) gives (3,0,0).
    // Child: (1,0,0) becomes (0,0,-2) the same way, which gives (3,0,-2).
    EXPECT_TRUE(near(parent.transform().position(), {3, 0, 0}));
    EXPECT_TRUE(near(child.transform().position(), {3, 0, -2}));
    EXPECT_TRUE(near(child.transform().rotation(), yaw(180)));
    EXPECT_TRUE(near(child.transform().forward(), {0, 0, -1}));
    EXPECT_TRUE(near(child.transform().right(), {-1, 0, 0}));
    // Unlike forward(), the matrix carries the scale. The point (0,0,1) turns to (1,0,0) in the
    // child and lies at (2,0,0) in the parent's space, which the grandparent's scale and turn make
    // (0,0,-4) from (3,0,0).
    EXPECT_TRUE(near(glm::vec3(child.transform().localToWorld() * glm::vec4(0, 0, 1, 1)), {3, 0, -4}));
}

TEST_F(TransformTest, CachedWorldFollowsEveryChangeUpTheChain) {
    // Read first so every cache is warm, then change things in orders that leave some
    // transforms already marked stale when an ancestor moves.
    EXPECT_TRUE(near(child.transform().position(), {3, 0, -2}));

    grand.transform().setLocalPosition({0, 5, 0});
    EXPECT_TRUE(near(child.transform().position(), {2, 5, -2}));

    parent.transform().setLocalPosition({0, 0, 2});  // child stale, parent stale
    grand.transform().setLocalPosition({0, 0, 0});   // moves both again
    EXPECT_TRUE(near(child.transform().position(), {4, 0, -2}));

    // Reading the parent refreshes it but not the child below it. The next change must still reach
    // the child's value, though the child was stale already.
    EXPECT_TRUE(near(parent.transform().position(), {4, 0, 0}));  // parent fresh, child left stale
    grand.transform().setLocalRotation(yaw(0));
    // With no turn left, the parent is at 2 * (0,0,2) = (0,0,4) and the child 2 * (1,0,0) further
    // on.
    EXPECT_TRUE(near(child.transform().position(), {2, 0, 4}));
    EXPECT_TRUE(near(child.transform().rotation(), yaw(90)));

    grand.transform().setLocalScale(glm::vec3(1.0f));
    EXPECT_TRUE(near(child.transform().position(), {1, 0, 2}));
}

TEST_F(TransformTest, SettingWorldValuesUnderAParentGivesThoseWorldValues) {
    child.transform().setPosition({7, 1, -3});
    child.transform().setRotation(yaw(30));
    EXPECT_TRUE(near(child.transform().position(), {7, 1, -3}));
    EXPECT_TRUE(near(child.transform().rotation(), yaw(30)));
    // The parent is already turned 90 in the world, so a world turn of 30 is stored as 30 - 90 =
    // -60.
    EXPECT_TRUE(near(child.transform().localRotation(), yaw(-60)));
}

struct ReparentCase {
    const char* name;
    bool keepWorld;
    glm::vec3 position;  // world, after
    glm::quat rotation;  // world, after
    glm::vec3 localScale;
};
// GoogleTest finds this by its name and prints the case name in failure messages instead of the
// struct's raw bytes.
void PrintTo(const ReparentCase& c, std::ostream* os) { *os << c.name; }

class TransformReparentTest : public TransformTest, public testing::WithParamInterface<ReparentCase> {};

TEST_P(TransformReparentTest, SetParentKeepsWorldOrLocalValues) {
    const ReparentCase& p = GetParam();
    SceneObject& loose = make("Loose");
    loose.transform().setLocalPosition({5, 0, 0});
    loose.transform().setLocalRotation(yaw(45));
    loose.setParent(&parent, p.keepWorld);  // parent: at (3,0,0), turned 90, scaled 2
    EXPECT_EQ(loose.parent(), &parent);
    EXPECT_TRUE(near(loose.transform().position(), p.position));
    EXPECT_TRUE(near(loose.transform().rotation(), p.rotation));
    EXPECT_TRUE(near(loose.transform().localScale(), p.localScale));

    // And back to the root the same way.
    const glm::vec3 before = loose.transform().position();
    // World values are kept here in both modes, so the position must hold whichever way the object
    // came under the parent.
    loose.setParent(nullptr, true);
    EXPECT_EQ(loose.parent(), nullptr);
    EXPECT_TRUE(near(loose.transform().position(), before));
}

// KeepWorld has to store scale 0.5 to cancel the parent's 2. KeepLocal leaves (5,0,0) as it is,
// which the parent scales and turns to (0,0,-10) from (3,0,0), and adds its 90 degrees to the 45.
INSTANTIATE_TEST_SUITE_P(Modes, TransformReparentTest,
                         testing::Values(ReparentCase{"KeepWorld", true, {5, 0, 0}, yaw(45), glm::vec3(0.5f)},
                                         ReparentCase{"KeepLocal", false, {3, 0, -10}, yaw(135), glm::vec3(1.0f)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, MovedSubtreeFollowsItsNewParent) {
    EXPECT_TRUE(near(child.transform().position(), {3, 0, -2}));  // warm caches
    SceneObject& base = make("Base");
    base.transform().setLocalPosition({0, 10, 0});
    parent.setParent(&base, false);
    // The grandparent's turn and scale no longer apply: (0,10,0) + (0,0,1) + (1,0,0) gives
    // (1,10,1).
    EXPECT_TRUE(near(child.transform().position(), {1, 10, 1}));
}

class TransformLookTest : public testing::TestWithParam<glm::vec3> {};

TEST_P(TransformLookTest, LookRotationForwardPointsAlongTheDirection) {
    const glm::vec3 dir = GetParam();
    const glm::quat q = engine::lookRotation(dir);
    EXPECT_NEAR(glm::length(q), 1.0f, kEps);
    EXPECT_TRUE(near(q * glm::vec3(0, 0, 1), glm::normalize(dir)));
    const glm::vec3 up = q * glm::vec3(0, 1, 0);
    EXPECT_NEAR(glm::dot(up, glm::normalize(dir)), 0.0f, kEps);
    // Up stays as high as the direction lets it.
    if (std::abs(glm::normalize(dir).y) < 0.99f) {
        EXPECT_GT(up.y, 0.0f);
    }
}

// Some directions are not of unit length, such as (3,0,-4) with length 5. The last three are
// straight up, straight down and almost up, where a fixed up axis gives no usable cross product or
// a tiny one.
INSTANTIATE_TEST_SUITE_P(Directions, TransformLookTest,
                         testing::Values(glm::vec3(0, 0, 1), glm::vec3(0, 0, -1), glm::vec3(1, 0, 0),
                                         glm::vec3(3, 0, -4), glm::vec3(1, 2, 3), glm::vec3(0, 1, 0),
                                         glm::vec3(0, -5, 0), glm::vec3(0.001f, 1, 0)));

TEST(TransformLookRotationTest, ZeroDirectionGivesIdentity) {
    // A zero vector cannot be normalized. Any NaN in the result would fail near(), so this also
    // rules out a division by zero length.
    EXPECT_TRUE(near(engine::lookRotation(glm::vec3(0.0f)), glm::quat(1, 0, 0, 0)));
}

}  // namespace
