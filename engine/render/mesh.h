#pragma once
// Mesh: triangles on the CPU (positions and normals, indexed). Meshes are immutable once made
// and shared through std::shared_ptr; the renderer uploads each one to the GPU the first time
// it draws it. Front faces wind counter-clockwise about their outward normal. Each knows a sphere
// round all its vertices, which culling tests against the view.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
};

class Mesh {
public:
    Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);

    const std::string& name() const { return name_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    // The box of the vertices, as its centre and half its size, and a sphere about the same
    // centre holding every vertex (not the smallest there is, but close for the primitives the
    // game is made of).
    const glm::vec3& boundsCentre() const { return boundsCentre_; }
    const glm::vec3& boundsExtent() const { return boundsExtent_; }
    float boundsRadius() const { return boundsRadius_; }

private:
    std::string name_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    glm::vec3 boundsCentre_{0.0f};
    glm::vec3 boundsExtent_{0.0f};
    float boundsRadius_ = 0.0f;
};

}  // namespace engine
