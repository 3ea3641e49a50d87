#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

void CapsuleCollider::setHeight(float height) {
    if (!acceptSize("height", height)) return;
    height_ = height;
    changed();
}

void CapsuleCollider::setAxis(Axis axis) {
    axis_ = axis;
    changed();
}

ShapeFrame CapsuleCollider::frameIn(const glm::mat4& m) const {
    const int k = static_cast<int>(axis_);
    const glm::vec3 along(m[k]);
    const float length = glm::length(along);
    // The larger of the two other axes' lengths: one root of the larger square, which is the
    // same number, as a root never turns two squares' order around.
    const glm::vec3 side1(m[(k + 1) % 3]), side2(m[(k + 2) % 3]);
    const float r = radius() * std::sqrt(std::max(glm::dot(side1, side1), glm::dot(side2, side2)));
    // The segment runs between the centres of the two caps.
    const float half = std::max(0.0f, 0.5f * height_ * length - r);
    const glm::vec3 dir = length > 0.0f ? along / length : glm::vec3(0.0f);
    return {centreTurned(m), centreLifted(m), dir * half, r, false};
}

}  // namespace engine
