#pragma once
// NavMeshSurface: the component that owns an arena's navigation mesh for as long as its scene
// object lives. The scene builder calls build() while authoring the arena, so a mesh that
// cannot be built stops the scene load with a NavMeshError. Agents move on the current
// surface: the one built most recently that still exists (an arena has one floor).

#include <memory>

#include "engine/core/component.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class NavMeshSurface final : public Component {
public:
    NavMeshSurface() = default;
    ~NavMeshSurface() override;

    // Builds the mesh and makes this the current surface. Throws NavMeshError naming this
    // object and the problem; a mesh built before then stays as it was.
    void build(const NavArena& arena);

    // Null until built.
    const NavMesh* mesh() const { return mesh_.get(); }

    // Null when no built surface exists.
    static NavMeshSurface* current();

private:
    std::unique_ptr<NavMesh> mesh_;
};

}  // namespace engine
