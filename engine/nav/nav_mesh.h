#pragma once
// Navigation mesh: the walkable surface of an arena, built once from a flat ground rectangle
// and the obstacles standing on it, and the queries agents need on it (nearest point, slide
// along the surface). Recast builds it and Detour answers the queries; neither shows here, so
// game code sees only this interface. Main thread only: the queries share one search state.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// The floor of the arena: a horizontal rectangle at center.y, `size` along x and z.
struct NavGround {
    glm::vec3 center{0.0f};
    glm::vec2 size{0.0f};
};

// A box turned by `yaw` radians about the vertical axis.
struct NavBox {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    float yaw = 0.0f;
};

// An upright cylinder; `base` is the centre of its bottom face.
struct NavCylinder {
    glm::vec3 base{0.0f};
    float radius = 0.5f;
    float height = 1.0f;
};

struct NavMeshSettings {
    // The mesh keeps this far from ground edges and obstacles, so an agent's centre on the
    // mesh means its body is clear of them.
    float agentRadius = 0.5f;
    // An obstacle blocks the ground below it when it reaches down into the space from the
    // ground to this height above it; one floating higher lets agents pass beneath.
    float agentHeight = 2.0f;
    // Horizontal resolution of the build: edges follow obstacles to about this distance.
    // Build time grows with the cell count, (side / cellSize)^2: an arena much wider than
    // 50 m loads noticeably faster at 0.2.
    float cellSize = 0.1f;
};

struct NavArena {
    NavGround ground;
    std::vector<NavBox> boxes;
    std::vector<NavCylinder> cylinders;
    NavMeshSettings settings;
};

// A point on the mesh and the polygon it lies in; polygon 0 means "not on the mesh".
struct NavMeshPoint {
    glm::vec3 position{0.0f};
    // How far across the ground from `clearanceAt` (x and z) a point can be and still lie on
    // this one's polygon, known for points that a slide left on a level polygon (0 when not
    // known): a slide that ends nearer needs no look at the polygon. A crowd walking over open
    // ground, or jostled where it stands, takes most steps so.
    float clearance = 0.0f;
    std::uint64_t polygon = 0;
    // The id of the mesh that found the point on `polygon`; 0 for a point off the mesh or one
    // made by hand. A mesh never changes once built, so its own points' polygons need no check.
    std::uint64_t mesh = 0;
    glm::vec2 clearanceAt{0.0f};
};

class NavMesh {
public:
    // Builds the mesh. Throws NavMeshError naming the bad field or the failed step.
    explicit NavMesh(const NavArena& arena);
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;
    ~NavMesh();

    // Unique for the program's run, so a holder of a NavMeshPoint can tell that the mesh it
    // came from has been replaced, even by a new one at the same address.
    std::uint64_t id() const { return id_; }

    // The point of the mesh nearest to `p`; polygon 0 when `p` is not a finite point.
    NavMeshPoint nearest(const glm::vec3& p) const;

    // Moves from `from` (a point of this mesh) toward `to` without leaving the mesh: blocked
    // by an edge, it slides along it. Height follows the surface; `to.y` is ignored. Made for
    // steps of a frame: a very long one may stop short. Returns `from` when `to` is not finite.
    NavMeshPoint slide(const NavMeshPoint& from, const glm::vec3& to) const;

private:
    // The slide of a point that does not stay well inside its polygon, or is not one of this
    // mesh's: the polygon is looked at and, if need be, the surface searched.
    NavMeshPoint slideAcross(const NavMeshPoint& from, const glm::vec3& to) const;

    // Whether `point` (x and z) lies on the polygon, seen from above. When it does and the
    // polygon's corners share one height, as on flat ground, `level` is that height (the height
    // of every point on it) and `clearance` the point's distance from the polygon's edges, a
    // little short; otherwise both are left as they were.
    bool insidePolygon(std::uint64_t polygon, const float* point, float& level, float& clearance) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint64_t id_;
};

// Here, so that the steps a crowd takes well inside its polygons (most of its steps) cost no
// call. A `to` that is not finite never lands here: its distance is not less than anything, or
// its height says so.
inline NavMeshPoint NavMesh::slide(const NavMeshPoint& from, const glm::vec3& to) const {
    if (from.mesh == id_ && std::isfinite(to.y)) {
        const float dx = to.x - from.clearanceAt.x, dz = to.z - from.clearanceAt.y;
        if (dx * dx + dz * dz < from.clearance * from.clearance) {
            // Well inside a level polygon: where a look at the polygon would find it, at its height.
            NavMeshPoint on = from;
            on.position = glm::vec3(to.x, from.position.y, to.z);
            return on;
        }
    }
    return slideAcross(from, to);
}

}  // namespace engine
