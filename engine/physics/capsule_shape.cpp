#include "engine/physics/capsule_shape.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

namespace {
constexpr float kPoint = kPointLength2;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// After Ericson, Real-Time Collision Detection, 5.1.9: minimise over the two segment
// parameters, clamping each to its segment and re-solving the other.
float closestPointsAskew(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0, const glm::vec3& q1,
                         glm::vec3& onP, glm::vec3& onQ) {
    const glm::vec3 d1 = p1 - p0;
    const glm::vec3 d2 = q1 - q0;
    const glm::vec3 r = p0 - q0;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= kPoint && e <= kPoint) {
        // both points
    } else if (a <= kPoint) {
        t = clamp01(f / e);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kPoint) {
            s = clamp01(-c / a);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments: any s works; 0 is as good as another.
            if (denom > 0.0f) s = clamp01((b * f - c * e) / denom);
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = clamp01(-c / a);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = clamp01((b - c) / a);
            }
        }
    }
    onP = p0 + d1 * s;
    onQ = q0 + d2 * t;
    const glm::vec3 d = onP - onQ;
    return glm::dot(d, d);
}

bool overlaps(const CapsuleShape& x, const CapsuleShape& y) {
    glm::vec3 px, py;
    const float reach = x.radius + y.radius;
    return closestPoints(x.a, x.b, y.a, y.b, px, py) <= reach * reach;
}

bool isFinite(const CapsuleShape& s) {
    // Times zero, a finite number adds nothing and an infinite or NaN one makes the sum NaN:
    // one test instead of a branch for each of the seven, for every collider in every step.
    const glm::vec3 zeros = s.a * 0.0f + s.b * 0.0f;
    return zeros.x + zeros.y + zeros.z + s.radius * 0.0f == 0.0f;
}

}  // namespace engine
