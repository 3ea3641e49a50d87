/*
 * Checks the index list first, then measures the vertices in two passes, because the sphere's
 * centre is known only once the box is complete.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace engine {

Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices)
    : name_(std::move(name)), vertices_(std::move(vertices)), indices_(std::move(indices)) {
    // An index past the vertices would make the GPU read outside the buffer.
    if (indices_.size() % 3 != 0) throw std::invalid_argument(fmt::format("mesh {}: index count is not whole triangles", name_));
    for (std::uint32_t i : indices_)
        if (i >= vertices_.size()) throw std::invalid_argument(fmt::format("mesh {}: index {} past the vertices", name_, i));
    // Only a mesh without indices gets here empty, as any index would have thrown above; its
    // bounds stay zero.
    if (vertices_.empty()) return;
    // Starting from a real vertex, not zero, keeps the origin out of the box of an off-centre
    // mesh.
    glm::vec3 low = vertices_.front().position, high = low;
    for (const Vertex& v : vertices_) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
    }
    boundsCentre_ = (low + high) * 0.5f;
    boundsExtent_ = (high - low) * 0.5f;
    float farthest = 0.0f;  // squared
    // A unit cube's corners each give 0.75 here, so its radius is about 0.866.
    for (const Vertex& v : vertices_) {
        const glm::vec3 d = v.position - boundsCentre_;
        farthest = std::max(farthest, glm::dot(d, d));
    }
    boundsRadius_ = std::sqrt(farthest);
}

}  // namespace engine
