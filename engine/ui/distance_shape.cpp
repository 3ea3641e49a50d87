/*
 * Measures from a point to a centre, segment or outline, then shifts or signs the result so that
 * the inside is negative. turned() moves the point instead of the shape.
 */
#include "engine/ui/distance_shape.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine::shape {

float circle(glm::vec2 p, glm::vec2 centre, float radius) { return glm::length(p - centre) - radius; }

float box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float round) {
    // Symmetry folds p into one quadrant; the box shrinks by the rounding here and grows back by
    // it in the return.
    const glm::vec2 q = glm::abs(p - centre) - half + round;
    // The first term is the distance outside, the second the depth inside, and at least one is
    // zero. Half-size (2, 1), no rounding and p at (5, 5) from the centre give q (3, 4) and
    // distance 5.
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - round;
}

float capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
    const glm::vec2 ab = b - a;
    // The nearest point's place along the segment, 0 at a and 1 at b; the two must differ, or this
    // divides by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - a - ab * t) - radius;
}

float polygon(glm::vec2 p, std::span<const glm::vec2> corners) {
    // The distance to the nearest edge, signed by whether a ray from p crosses the outline an
    // odd number of times.
    float nearest = INFINITY;
    bool inside = false;
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const glm::vec2 a = corners[j], b = corners[i];
        const glm::vec2 ab = b - a;
        const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        nearest = std::min(nearest, glm::length(p - a - ab * t));
        // Comparing with > on both ends counts a corner shared by two edges once and skips level
        // edges, so the division never meets a zero height.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * ab.x) inside = !inside;
    }
    return inside ? -nearest : nearest;
}

float ring(glm::vec2 p, glm::vec2 centre, float radius, float halfWidth) {
    return std::abs(glm::length(p - centre) - radius) - halfWidth;
}

glm::vec2 turned(glm::vec2 p, float radians, glm::vec2 pivot) {
    const float c = std::cos(radians), s = std::sin(radians);
    const glm::vec2 d = p - pivot;
    // A quarter turn about the origin takes (1, 0) to (0, -1).
    return pivot + glm::vec2(c * d.x + s * d.y, -s * d.x + c * d.y);
}

}  // namespace engine::shape
