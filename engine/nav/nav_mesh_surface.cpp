#include "engine/nav/nav_mesh_surface.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh_error.h"

namespace engine {

namespace {
// Built surfaces that still exist, oldest first; the last is current. Two at once happen only
// briefly (a scene built while another one's arena is still there), so a vector is enough.
std::vector<NavMeshSurface*> builtSurfaces;
}  // namespace

NavMeshSurface::~NavMeshSurface() {
    builtSurfaces.erase(std::remove(builtSurfaces.begin(), builtSurfaces.end(), this), builtSurfaces.end());
}

void NavMeshSurface::build(const NavArena& arena) {
    try {
        mesh_ = std::make_unique<NavMesh>(arena);
    } catch (const NavMeshError& e) {
        throw NavMeshError(fmt::format("navigation mesh of \"{}\": {}", object().name(), e.what()));
    }
    builtSurfaces.erase(std::remove(builtSurfaces.begin(), builtSurfaces.end(), this), builtSurfaces.end());
    builtSurfaces.push_back(this);
}

NavMeshSurface* NavMeshSurface::current() { return builtSurfaces.empty() ? nullptr : builtSurfaces.back(); }

}  // namespace engine
