#pragma once
// Arena: the square field every level is fought on. A floor, a low wall along its edge and a
// few obstacles (rocks, crates, pillars) around an open centre where the squad starts. Each
// wall and obstacle is drawn, baked into the navigation mesh, and solid on the "Ground" layer,
// so fighters walked by their agents and fighters pushed by physics are held back by the
// same things. The layout never changes between levels, so its navigation mesh is built once
// per run and every level's surface serves that one.

#include <memory>

#include <glm/vec4.hpp>

#include "engine/nav/nav_mesh.h"

namespace engine {
class MeshRenderer;
class Scene;
}  // namespace engine

class Arena {
public:
    // The floor's side, walls included; waves spawning 10-20 m around the squad still fit
    // when it stands well off the centre.
    static constexpr float kSize = 80.0f;
    static constexpr float kWallThickness = 1.0f;
    static constexpr float kWallHeight = 1.0f;
    // What the walls leave to walk on: the floor inside them.
    static constexpr float kFieldSize = kSize - 2.0f * kWallThickness;
    // Obstacles stand farther than this from the centre, so the squad starts in the open.
    static constexpr float kOpenRadius = 10.0f;
    static constexpr glm::vec4 kGroundColor{0.42f, 0.55f, 0.36f, 1.0f};

    // Builds the arena into `scene` under one "Arena" object, which also carries the
    // navigation surface, and the sun that lights it. Returns the renderer of the floor (the object "Ground"), through
    // which a level gives the floor its own colour.
    static engine::MeshRenderer& build(engine::Scene& scene);

    // The field and its obstacles as the navigation mesh sees them.
    static engine::NavArena navArena();
    // The mesh of navArena(), built on first use and kept for the program's run. Throws
    // NavMeshError when it cannot be built (and tries again on the next call).
    static const std::shared_ptr<const engine::NavMesh>& navMesh();
};
