// BlendSpace: layouts with gaps of half a turn, where barycentric weights break down, a lone
// direction, and inputs that are not numbers.

#include "engine/anim/blend_space.h"

#include <limits>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

using engine::AnimClip;
using engine::BlendSpace;

namespace {

void still(float, engine::Pose& p) { p = engine::Pose{}; }
constexpr AnimClip kCentre{"Centre", 1.0f, true, &still};
constexpr AnimClip kForward{"Forward", 1.0f, true, &still};
constexpr AnimClip kBack{"Back", 1.0f, true, &still};

float weightOf(const BlendSpace& space, glm::vec2 p, const AnimClip& clip) {
    BlendSpace::Weights w;
    const int n = space.weigh(p, w);
    float sum = 0.0f;
    float of = 0.0f;
    for (int i = 0; i < n; ++i) {
        EXPECT_GT(w[i].weight, 0.0f);
        sum += w[i].weight;
        if (w[i].clip == &clip) of += w[i].weight;
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    return of;
}

TEST(AnimBlendSpace, HalfTurnGapsPlayOnlyTheNearerDirection) {
    // Forward and back only: each side is half a turn, where the triangle of the centre and
    // the two directions is flat and would divide by zero.
    const BlendSpace space({{&kCentre, {0, 0}}, {&kForward, {0, 1}}, {&kBack, {0, -1}}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        glm::vec2 p;
        float centre, forward, back;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, 0.5f, 0.5f, 0.0f},     // its reach along the nearer direction
        {{-3.0f, -0.25f}, 0.75f, 0.0f, 0.25f},
        {{1.0f, 0.0f}, 1.0f, 0.0f, 0.0f},      // square to both: standing
        {{0.0f, 2.0f}, 0.0f, 1.0f, 0.0f},
        {{nan, 1.0f}, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("({}, {})", c.p.x, c.p.y));
        EXPECT_NEAR(weightOf(space, c.p, kCentre), c.centre, 1e-6f);
        EXPECT_NEAR(weightOf(space, c.p, kForward), c.forward, 1e-6f);
        EXPECT_NEAR(weightOf(space, c.p, kBack), c.back, 1e-6f);
    }
}

TEST(AnimBlendSpace, ALoneDirectionIsAOneDimensionalBlend) {
    const BlendSpace space({{&kForward, {0, 2}}, {&kCentre, {0, 0}}});
    EXPECT_NEAR(weightOf(space, {0, 1}, kForward), 0.5f, 1e-6f);
    EXPECT_NEAR(weightOf(space, {3, 1}, kForward), 0.5f, 1e-6f);
    EXPECT_NEAR(weightOf(space, {0, 5}, kForward), 1.0f, 1e-6f);
    EXPECT_NEAR(weightOf(space, {0, -1}, kCentre), 1.0f, 1e-6f);
}

}  // namespace
