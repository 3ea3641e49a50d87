#include "engine/core/math.h"

#include <limits>

namespace engine::math {

glm::quat angleAxis(float radians, const glm::vec3& axis) {
    const float half = radians * 0.5f;
    return glm::quat(cos(half), axis * sin(half));
}

glm::quat fromEuler(const glm::vec3& radians) {
    const glm::vec3 half = radians * 0.5f;
    const glm::vec3 c(cos(half.x), cos(half.y), cos(half.z));
    const glm::vec3 s(sin(half.x), sin(half.y), sin(half.z));
    return glm::quat(c.x * c.y * c.z + s.x * s.y * s.z, s.x * c.y * c.z - c.x * s.y * s.z,
                     c.x * s.y * c.z + s.x * c.y * s.z, c.x * c.y * s.z - s.x * s.y * c.z);
}

glm::quat slerp(const glm::quat& a, const glm::quat& b, float t) {
    glm::quat to = b;
    float cosTheta = glm::dot(a, b);
    // The two signs of a quaternion are one turn: go the short way round.
    if (cosTheta < 0.0f) {
        to = -b;
        cosTheta = -cosTheta;
    }
    // Nearly the same turn: the sine below would be about 0, and a straight blend is as good.
    if (cosTheta > 1.0f - std::numeric_limits<float>::epsilon())
        return glm::quat(glm::mix(a.w, to.w, t), glm::mix(a.x, to.x, t), glm::mix(a.y, to.y, t), glm::mix(a.z, to.z, t));
    const float angle = acos(cosTheta);
    return (sin((1.0f - t) * angle) * a + sin(t * angle) * to) / sin(angle);
}

}  // namespace engine::math
