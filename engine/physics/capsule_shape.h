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

// What a collider's world shape takes from its object's turn and scale, apart from where the
// object stands: the shape is this carried to the object's place. A fighter that walks on
// without turning keeps its frame, so its shape is found again with a few additions.
struct ShapeFrame {
    // The centre carried by the turn and scale, in the two parts a matrix product adds last:
    // along the first two axes, and along the third (the object's place joins that one first).
    glm::vec3 turned{0.0f};
    glm::vec3 lifted{0.0f};
    glm::vec3 half{0.0f};  // from the centre to the segment's end
    float radius = 0.0f;
    bool point = false;    // a sphere: the segment is its centre

    CapsuleShape at(const glm::vec3& position) const {
        const glm::vec3 c = turned + (lifted + position);
        if (point) return {c, c, radius};
        return {c - half, c + half, radius};
    }
};

// Below this squared length a segment is a point; it keeps the divisions finite.
inline constexpr float kPointLength2 = 1e-12f;

// Closest points of segments [p0, p1] and [q0, q1] that are not both upright (below).
float closestPointsAskew(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0, const glm::vec3& q1,
                         glm::vec3& onP, glm::vec3& onQ);

// Whether segment [a, b] stands straight up, or is a point.
inline bool upright(const glm::vec3& a, const glm::vec3& b) { return a.x == b.x && a.z == b.z; }

// Closest points of segments [p0, p1] and [q0, q1]; returns their squared distance.
inline float closestPoints(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0, const glm::vec3& q1,
                           glm::vec3& onP, glm::vec3& onQ) {
    if (!upright(p0, p1) || !upright(q0, q1)) return closestPointsAskew(p0, p1, q0, q1, onP, onQ);
    // Two upright segments (or points), as two fighters standing are, nearly every pair in a
    // crowd: the closest points sit level with each other where their heights overlap, so only
    // the heights need working out. Inline, for the crowd's thousands of pairs a step.
    const float pLow = std::min(p0.y, p1.y), pHigh = std::max(p0.y, p1.y);
    const float qLow = std::min(q0.y, q1.y), qHigh = std::max(q0.y, q1.y);
    const float low = std::max(pLow, qLow), high = std::min(pHigh, qHigh);
    float atP, atQ;
    if (low <= high) atP = atQ = 0.5f * (low + high);
    else if (pHigh < qLow) atP = pHigh, atQ = qLow;
    else atP = pLow, atQ = qHigh;
    onP = {p0.x, atP, p0.z};
    onQ = {q0.x, atQ, q0.z};
    const glm::vec3 d = onP - onQ;
    return glm::dot(d, d);
}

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
