// Signed distances the icons are drawn from: the sign decides what is covered and the size how
// soft the edge is, so both are checked where shapes are easy to get wrong (concave polygons,
// either winding, rounded corners, turning direction).

#include <array>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/ui/distance_shape.h"

namespace {

using glm::vec2;
namespace shape = engine::shape;

// An L: the square [0, 2]^2 less its upper-right quarter, so a point can lie in its notch.
constexpr std::array<vec2, 6> kL{vec2(0, 0), vec2(2, 0), vec2(2, 1), vec2(1, 1), vec2(1, 2), vec2(0, 2)};

TEST(DistanceShape, APolygonIsSignedByInsideInEitherWinding) {
    const std::array<vec2, 6> reversed{kL[5], kL[4], kL[3], kL[2], kL[1], kL[0]};
    struct Case {
        vec2 p;
        float distance;
    };
    for (const Case c : {Case{{0.5f, 0.5f}, -0.5f},    // in the foot, half from every near edge
                         Case{{0.25f, 1.5f}, -0.25f},  // in the upright, nearest the left side
                         Case{{1.5f, 1.5f}, 0.5f},     // in the notch: outside
                         Case{{3.0f, 0.5f}, 1.0f},     // right of the foot
                         Case{{-1.0f, -1.0f}, 1.41421f}}) {  // past a corner
        EXPECT_NEAR(shape::polygon(c.p, kL), c.distance, 1e-4f) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(shape::polygon(c.p, reversed), c.distance, 1e-4f) << c.p.x << "," << c.p.y << " reversed";
    }
}

TEST(DistanceShape, RoundedShapesMeasureFromTheirCurves) {
    // A 2x2 box with corners rounded by 0.5: the corner's curve is 0.5 about (0.5, 0.5).
    EXPECT_NEAR(shape::box({0, 0}, {0, 0}, {1, 1}, 0.5f), -1.0f, 1e-5f);
    EXPECT_NEAR(shape::box({2, 0}, {0, 0}, {1, 1}, 0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(shape::box({1.5f, 1.5f}, {0, 0}, {1, 1}, 0.5f), glm::length(vec2(1.0f)) - 0.5f, 1e-5f);
    EXPECT_NEAR(shape::box({1.5f, 1.5f}, {0, 0}, {1, 1}), glm::length(vec2(0.5f)), 1e-5f) << "a sharp corner";
    // A capsule's ends are half discs; its side is as far as its radius from the line.
    EXPECT_NEAR(shape::capsule({3, 0}, {0, 0}, {2, 0}, 0.5f), 0.5f, 1e-5f);
    EXPECT_NEAR(shape::capsule({1, 0.25f}, {0, 0}, {2, 0}, 0.5f), -0.25f, 1e-5f);
    EXPECT_NEAR(shape::ring({0, 1}, {0, 0}, 1.0f, 0.1f), -0.1f, 1e-5f);
    EXPECT_NEAR(shape::ring({0, 0}, {0, 0}, 1.0f, 0.1f), 0.9f, 1e-5f) << "the hole";
}

// A shape tested at turned(p, a) shows turned by a counter-clockwise: a dot on +x, turned a
// quarter, stands on +y.
TEST(DistanceShape, TurningIsCounterClockwiseAboutThePivot) {
    const float quarter = 1.5707963f;
    auto dotTurned = [&](vec2 p, vec2 pivot) {
        return shape::circle(shape::turned(p, quarter, pivot), pivot + vec2(1, 0), 0.1f);
    };
    EXPECT_LT(dotTurned({0, 1}, {0, 0}), 0.0f);
    EXPECT_GT(dotTurned({0, -1}, {0, 0}), 0.0f);
    EXPECT_LT(dotTurned({2, 3}, {2, 2}), 0.0f) << "about another pivot";
}

}  // namespace
