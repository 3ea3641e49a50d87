#include "engine/render/mesh.h"

#include <stdexcept>

#include <fmt/format.h>

namespace engine {

Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices)
    : name_(std::move(name)), vertices_(std::move(vertices)), indices_(std::move(indices)) {
    // An index past the vertices would make the GPU read outside the buffer.
    if (indices_.size() % 3 != 0) throw std::invalid_argument(fmt::format("mesh {}: index count is not whole triangles", name_));
    for (std::uint32_t i : indices_)
        if (i >= vertices_.size()) throw std::invalid_argument(fmt::format("mesh {}: index {} past the vertices", name_, i));
}

}  // namespace engine
