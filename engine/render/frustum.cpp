#include "engine/render/frustum.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
    const auto row = [&m](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    // Each side of the view from the rows of the projection: left, right, bottom, top, near, far.
    planes_ = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (glm::vec4& p : planes_) p /= glm::length(glm::vec3(p));
}

Frustum::Overlap Frustum::overlap(const glm::vec3& centre, float radius) const {
    Overlap o = Overlap::Whole;
    for (const glm::vec4& p : planes_) {
        const float d = glm::dot(glm::vec3(p), centre) + p.w;
        if (d < -radius) return Overlap::None;
        if (d < radius) o = Overlap::Partial;
    }
    return o;
}

float largestStretch(const glm::mat4& m) {
    // The square root of the largest eigenvalue of the columns' dot products (their Gram matrix),
    // bounded by its largest row sum: the squared column lengths alone when the columns are
    // square to each other, more as they lean together.
    const glm::vec3 a(m[0]), b(m[1]), c(m[2]);
    const float ab = std::abs(glm::dot(a, b)), ac = std::abs(glm::dot(a, c)), bc = std::abs(glm::dot(b, c));
    return std::sqrt(std::max({glm::dot(a, a) + ab + ac, glm::dot(b, b) + ab + bc, glm::dot(c, c) + ac + bc}));
}

}  // namespace engine
