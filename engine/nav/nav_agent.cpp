#include "engine/nav/nav_agent.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_surface.h"

namespace engine {

namespace {
// Moved by other code no farther than this since the agent last wrote it, an object is slid
// to its new place along the mesh; farther, it is placed afresh at the nearest point.
constexpr float kNudge = 1.0f;

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

const NavMesh* NavAgent::currentMesh() {
    const NavMeshSurface* surface = NavMeshSurface::current();
    return surface ? surface->mesh() : nullptr;
}

bool NavAgent::placeAt(const NavMesh& mesh, const glm::vec3& position) {
    const NavMeshPoint p = mesh.nearest(position);
    if (p.polygon == 0) return false;
    point_ = p;
    writeObject();
    return true;
}

void NavAgent::writeObject() {
    Transform& t = transform();
    t.setPosition(point_.position);
    // Under a parent, read back rather than keep point_: the round trip through local space
    // may not be exact, and only a real change should count as "moved by other code". A root
    // holds the very position it was given.
    written_ = object().parent() ? t.position() : point_.position;
}

void NavAgent::onEnable() {
    if (const NavMesh* mesh = currentMesh()) placeAt(*mesh, transform().position());
}

void NavAgent::move(const glm::vec3& delta) {
    if (!isActiveAndEnabled() || !finite(delta)) return;
    const NavMesh* mesh = currentMesh();
    if (!mesh) {
        if (!warnedNoMesh_) log::warn("navigation agent \"{}\" has no navigation mesh to move on", name());
        warnedNoMesh_ = true;
        return;
    }
    const glm::vec3 seen = transform().position();
    const bool moved = seen != written_;  // by other code, since the agent last wrote it
    glm::vec3 from = point_.position;
    if (point_.mesh != mesh->id() || (moved && glm::distance(seen, written_) > kNudge)) {
        if (!placeAt(*mesh, seen)) return;
        from = point_.position;
    } else if (moved) {
        // A nudge (a push out of a crowd, a parent's step): slid along with this move, which
        // costs far less than finding the nearest point of the whole mesh again.
        from = seen;
    } else if (delta == glm::vec3(0.0f)) {
        // Standing where it was put: nothing to slide, and its object is left as it is.
        return;
    }
    point_ = mesh->slide(point_, from + delta);
    writeObject();
}

bool NavAgent::warp(const glm::vec3& position) {
    const NavMesh* mesh = currentMesh();
    if (!mesh || !finite(position)) return false;
    return placeAt(*mesh, position);
}

}  // namespace engine
