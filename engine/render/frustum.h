#pragma once
// Frustum: the six sides of a view as planes, taken from its view-projection matrix, and the
// one question culling asks of them: may a sphere show? The answer errs towards yes: a sphere
// near a corner, outside the view but inside every plane, counts as seen. Cheap enough to ask
// for each of tens of thousands of renderers a frame: six dot products, no allocation.

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const glm::mat4& viewProjection);

    // Whether any of the sphere at `centre` of `radius` may lie in the view.
    bool sees(const glm::vec3& centre, float radius) const;

private:
    std::array<glm::vec4, 6> planes_{};  // inward unit normals and offsets
};

}  // namespace engine
