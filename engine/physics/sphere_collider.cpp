#include "engine/physics/sphere_collider.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace engine {

CapsuleShape SphereCollider::shapeIn(const glm::mat4& m) const {
    const glm::vec3 c(m * glm::vec4(centre(), 1.0f));
    const float scale =
        std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    return {c, c, radius() * scale};
}

}  // namespace engine
