#include "engine/nav/nav_agent.h"

#include <cmath>
#include <vector>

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

// The enabled agents, in no order that matters: each settles on its own.
std::vector<NavAgent*> enabledAgents;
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
    listed_ = static_cast<std::uint32_t>(enabledAgents.size());
    enabledAgents.push_back(this);
    if (const NavMesh* mesh = currentMesh()) placeAt(*mesh, transform().position());
}

void NavAgent::onDisable() {
    NavAgent* last = enabledAgents.back();
    enabledAgents[listed_] = last;
    last->listed_ = listed_;
    enabledAgents.pop_back();
    listed_ = kUnlisted;
}

void NavAgent::keepAllOnMesh() {
    const NavMeshSurface* surface = NavMeshSurface::current();
    if (!surface || !surface->mesh()) return;
    for (NavAgent* agent : enabledAgents) agent->settle(*surface->mesh());
}

bool NavAgent::settle(const NavMesh& mesh) {
    const glm::vec3 seen = transform().position();
    if (point_.mesh != mesh.id() || glm::distance(seen, written_) > kNudge) return placeAt(mesh, seen);
    // A nudge (a push out of a crowd, a parent's step) is slid to along the mesh, which costs
    // far less than finding the nearest point of the whole mesh again; an object standing
    // where it was put is left as it is.
    if (seen != written_) {
        point_ = mesh.slide(point_, seen);
        writeObject();
    }
    return true;
}

void NavAgent::move(const glm::vec3& delta) {
    if (!isActiveAndEnabled() || !finite(delta)) return;
    const NavMesh* mesh = currentMesh();
    if (!mesh) {
        if (!warnedNoMesh_) log::warn("navigation agent \"{}\" has no navigation mesh to move on", name());
        warnedNoMesh_ = true;
        return;
    }
    if (!settle(*mesh) || delta == glm::vec3(0.0f)) return;
    point_ = mesh->slide(point_, point_.position + delta);
    writeObject();
}

bool NavAgent::warp(const glm::vec3& position) {
    const NavMesh* mesh = currentMesh();
    if (!mesh || !finite(position)) return false;
    return placeAt(*mesh, position);
}

}  // namespace engine
