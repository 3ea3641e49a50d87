#pragma once
// NavAgent: keeps a scene object on the current navigation mesh (see NavMeshSurface) while
// game code moves it by offsets.
//
// The agent and its object stay in step both ways:
//   - every move or warp writes the agent's mesh point to the object's world position;
//   - when other code has moved the object since (a parent that moved, a push, a direct set),
//     the next move starts from where the object now is: a nudge of up to a unit is slid to
//     along the mesh (blocked as a move would be), a jump starts from the mesh point nearest
//     to where the object now is;
//   - on enable, and when the mesh it stood on has been replaced, the agent places itself at
//     the mesh point nearest to its object and writes that back;
//   - after each physics step the current surface puts every agent whose object was pushed
//     back onto the mesh the same way (keepAllOnMesh), so a crowd pressed against a rock or a
//     wall is never drawn standing in it.
// The agent never turns its object: fighters face where they choose.
// Disabled (or on an inactive object) it does nothing on move and leaves the object alone,
// so a body can lie where it fell. With no built mesh, moves do nothing and say so once; the
// agent places itself when a mesh turns up.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class NavAgent final : public Component {
public:
    // Slides the agent by `delta` along the mesh surface: blocked by an obstacle or the edge
    // of the ground, it slides along it and never leaves the mesh. The height comes from the
    // mesh, so `delta.y` is ignored. A non-finite delta moves nothing.
    void move(const glm::vec3& delta);

    // Puts the agent and its object at the mesh point nearest to `position` (its height from
    // the mesh), enabled or not. Returns false, and changes nothing, when there is no mesh or
    // `position` is not a finite point.
    bool warp(const glm::vec3& position);

    // Every enabled agent whose object other code moved since the agent last wrote it, back
    // onto the current mesh (see above).
    static void keepAllOnMesh();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    static constexpr std::uint32_t kUnlisted = UINT32_MAX;

    const NavMesh* currentMesh();
    bool placeAt(const NavMesh& mesh, const glm::vec3& position);
    // Back onto `mesh` from wherever other code put its object; false when it cannot be placed.
    bool settle(const NavMesh& mesh);
    void writeObject();

    NavMeshPoint point_;  // its mesh is 0 before the agent is placed
    glm::vec3 written_{0.0f};    // the object's position as the agent last left it
    bool warnedNoMesh_ = false;
    std::uint32_t listed_ = kUnlisted;  // its place among the enabled agents
};

}  // namespace engine
