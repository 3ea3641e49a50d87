#include "engine/nav/nav_mesh_surface.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_error.h"

namespace engine {

namespace {
// Surfaces with a mesh that still exist, oldest first; the last is current. Two at once
// happen only briefly (a scene built while another one's arena is still there), so a vector
// is enough.
std::vector<NavMeshSurface*> servingSurfaces;
}  // namespace

NavMeshSurface::~NavMeshSurface() {
    servingSurfaces.erase(std::remove(servingSurfaces.begin(), servingSurfaces.end(), this), servingSurfaces.end());
}

void NavMeshSurface::build(const NavArena& arena) {
    std::shared_ptr<const NavMesh> built;
    try {
        built = std::make_shared<const NavMesh>(arena);
    } catch (const NavMeshError& e) {
        throw NavMeshError(fmt::format("navigation mesh of \"{}\": {}", object().name(), e.what()));
    }
    use(std::move(built));
}

void NavMeshSurface::use(std::shared_ptr<const NavMesh> mesh) {
    mesh_ = std::move(mesh);
    servingSurfaces.erase(std::remove(servingSurfaces.begin(), servingSurfaces.end(), this), servingSurfaces.end());
    if (mesh_) servingSurfaces.push_back(this);
}

void NavMeshSurface::onCreate() { Engine::get().addSystem(keeper_); }

void NavMeshSurface::Keeper::physicsStep(float) { NavAgent::keepAllOnMesh(); }

NavMeshSurface* NavMeshSurface::current() { return servingSurfaces.empty() ? nullptr : servingSurfaces.back(); }

}  // namespace engine
