#pragma once
// Frustum: the six sides of a view as planes, taken from its view-projection matrix, and the
// questions culling asks of them: may a sphere show, and does it lie wholly inside? The first
// answer errs towards yes: a sphere near a corner, outside the view but inside every plane,
// counts as seen. Cheap enough to ask for each of tens of thousands of renderers a frame: six
// dot products, no allocation.

#include <array>
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const glm::mat4& viewProjection);

    enum class Overlap : std::uint8_t { None, Partial, Whole };

    // Whether any of the sphere at `centre` of `radius` may lie in the view.
    bool sees(const glm::vec3& centre, float radius) const { return overlap(centre, radius) != Overlap::None; }
    // None: wholly outside; Whole: wholly inside; Partial: across an edge, or near a corner.
    Overlap overlap(const glm::vec3& centre, float radius) const;

private:
    std::array<glm::vec4, 6> planes_{};  // inward unit normals and offsets
};

// The most `m` stretches any direction, never less than it does: a sphere of radius r through `m`
// fits in one of radius r times this about its moved centre. Exact for a rotation with its
// scale, even an uneven one; sheared (an uneven scale above a turn) it errs large.
float largestStretch(const glm::mat4& m);

}  // namespace engine
