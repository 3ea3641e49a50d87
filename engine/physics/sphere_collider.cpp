#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

ShapeFrame SphereCollider::frameIn(const glm::mat4& m) const {
    // The longest axis: one root of the largest square (a root keeps the squares' order).
    const glm::vec3 x(m[0]), y(m[1]), z(m[2]);
    const float scale = std::sqrt(std::max({glm::dot(x, x), glm::dot(y, y), glm::dot(z, z)}));
    return {centreTurned(m), centreLifted(m), glm::vec3(0.0f), radius() * scale, true};
}

}  // namespace engine
