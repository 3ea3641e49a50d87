#pragma once
// CapsuleShape: the one shape the physics world tests. A capsule is a segment thickened by a
// radius; a sphere is a capsule whose segment has no length, and the space a sphere sweeps
// through in one step is a capsule too. So sphere, capsule and swept-sphere contacts all come
// down to one segment-to-segment distance.

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct CapsuleShape {
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
    float radius = 0.0f;
};

// Below this squared length a segment is a point; it keeps the divisions finite.
inline constexpr float kPointLength2 = 1e-12f;

// Closest points of segments [p0, p1] and [q0, q1]; returns their squared distance.
float closestPoints(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0, const glm::vec3& q1,
                    glm::vec3& onP, glm::vec3& onQ);

// Touching counts as overlapping, for contacts and queries alike.
bool overlaps(const CapsuleShape& x, const CapsuleShape& y);
inline bool overlapsSphere(const CapsuleShape& x, const glm::vec3& centre, float radius) {
    const glm::vec3 ab = x.b - x.a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 <= kPointLength2 ? 0.0f : std::clamp(glm::dot(centre - x.a, ab) / len2, 0.0f, 1.0f);
    const glm::vec3 d = x.a + ab * t - centre;
    const float reach = x.radius + radius;
    return glm::dot(d, d) <= reach * reach;
}

bool isFinite(const CapsuleShape& s);

}  // namespace engine
