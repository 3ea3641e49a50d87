#pragma once
// NavMeshSurface: the component that holds an arena's navigation mesh for as long as its scene
// object lives. The scene builder calls build() while authoring the arena, so a mesh that
// cannot be built stops the scene load with a NavMeshError; or, when every level is fought on
// the same arena, use() with a mesh built once, so loading a level costs no build. Agents
// move on the current surface: the one given a mesh most recently that still exists (an
// arena has one floor). While a surface lives it puts pushed agents back onto the current
// mesh after each physics step (NavAgent::keepAllOnMesh); it does so after the physics world
// when the world was registered with the engine first, as a program sets up its systems
// before it loads a scene.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class NavMeshSurface final : public Component {
public:
    NavMeshSurface() = default;
    ~NavMeshSurface() override;

    // Builds the mesh and makes this the current surface. Throws NavMeshError naming this
    // object and the problem; a mesh built before then stays as it was.
    void build(const NavArena& arena);

    // Serves `mesh`, built before and maybe served by other surfaces too, and makes this the
    // current surface. The mesh keeps its id, so agents that stood on it stay where they are.
    // A null mesh leaves this surface with none: it stops being current.
    void use(std::shared_ptr<const NavMesh> mesh);

    // Null until built or given one.
    const NavMesh* mesh() const { return mesh_.get(); }

    // Null when no surface with a mesh exists.
    static NavMeshSurface* current();

protected:
    void onCreate() override;

private:
    struct Keeper final : System {
        void physicsStep(float dt) override;
    };

    std::shared_ptr<const NavMesh> mesh_;
    Keeper keeper_;
};

}  // namespace engine
