// The arena as fighters meet it: every obstacle drawn holds back a fighter walked by its agent
// and one pushed by physics, the walls keep both in, the centre is open, and the game scene
// loaded again serves the mesh built the first time to agents that are still held back.

#include "app/arena.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "app/game_app.h"
#include "engine/core/scene_manager.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/layers.h"
#include "game/core/game_layers.h"
#include "game/core/scene_index.h"
#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/temp_dir.h"

using engine::SceneObject;

namespace {

constexpr float kAgentRadius = 0.5f;  // what the arena's mesh keeps agents' centres away by
constexpr float kFighterRadius = 0.4f;
constexpr float kTolerance = 0.25f;  // the mesh follows the layout to about a cell

float horizontalDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// A fighter as the templates build one: on the layer the walls hold back, a body with a solid
// capsule standing on its position, and (when asked) a navigation agent.
SceneObject& asFighter(SceneObject& o, bool walks) {
    o.setLayer(engine::Layers::nameToLayer(GameLayers::Attackable));
    if (walks) o.addComponent<engine::NavAgent>();
    o.addComponent<engine::Body>();
    auto& capsule = o.addComponent<engine::CapsuleCollider>();
    capsule.setRadius(kFighterRadius);
    capsule.setHeight(1.9f);
    capsule.setCentre({0.0f, 0.95f, 0.0f});
    return o;
}

class ArenaTest : public physicstest::PhysicsTest {
protected:
    ArenaTest() {
        GameLayers::define(physics);
        Arena::build(scene());
    }

    SceneObject& fighterAt(const glm::vec3& p, bool walks) {
        SceneObject& o = make("Fighter");
        o.transform().setPosition(p);
        return asFighter(o, walks);
    }

    // The obstacles as drawn: what a player sees is what must hold fighters back.
    std::vector<const SceneObject*> obstacles() {
        std::vector<const SceneObject*> found;
        for (const SceneObject* o : scene().find("Arena")->children())
            if (o->name() == "Rock" || o->name() == "Crate" || o->name() == "Pillar") found.push_back(o);
        return found;
    }
};

TEST_F(ArenaTest, EveryObstacleHoldsOffAFighterWalkedIntoItOrPushedIntoIt) {
    const std::vector<const SceneObject*> drawn = obstacles();
    ASSERT_FALSE(drawn.empty());
    for (const SceneObject* o : drawn) {
        const glm::vec3 centre = o->transform().position() * glm::vec3(1.0f, 0.0f, 1.0f);  // on the floor
        // Rocks and pillars are round and crates square, `half` across at their narrowest; a
        // turned crate reaches farther along x, up to its half diagonal.
        const float half = o->transform().localScale().x * 0.5f;
        const float farthest = o->name() == "Crate" ? half * std::sqrt(2.0f) : half;
        SCOPED_TRACE(o->name() + " at x " + std::to_string(centre.x) + ", z " + std::to_string(centre.z));

        const glm::vec3 start = centre + glm::vec3(half + 3.0f, 0.0f, 0.3f);
        auto& walker = *fighterAt(start, true).getComponent<engine::NavAgent>();
        for (int i = 0; i < 60; ++i) walker.move({-0.1f, 0.0f, 0.0f});
        const float reached = walker.transform().position().x - centre.x;
        EXPECT_LT(reached, start.x - centre.x - 1.0f) << "it walked up to the obstacle";
        EXPECT_GE(reached, half + kAgentRadius - kTolerance);
        EXPECT_LE(reached, farthest + kAgentRadius + kTolerance);
        walker.object().destroy();

        // Pushed by the crowd (no agent) a little into it, physics puts it back out.
        SceneObject& pushed = fighterAt(centre + glm::vec3(half + 0.2f, 0.0f, 0.0f), false);
        step();
        EXPECT_GE(horizontalDistance(pushed.transform().position(), centre), half + kFighterRadius - 1e-3f);
        pushed.destroy();
        step();
    }
}

TEST_F(ArenaTest, TheWallsHoldInAFighterWalkedAtThemOrPushedIntoThem) {
    struct Case {
        const char* name;
        glm::vec3 out;   // toward the wall
        glm::vec3 side;  // along it, to a lane no obstacle stands in
    };
    const Case cases[] = {
        {"east", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -6.0f}},
        {"west", {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -6.0f}},
        {"north", {0.0f, 0.0f, 1.0f}, {-6.0f, 0.0f, 0.0f}},
        {"south", {0.0f, 0.0f, -1.0f}, {-6.0f, 0.0f, 0.0f}},
    };
    const float inner = Arena::kFieldSize * 0.5f;  // the walls' inner faces
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& walker = *fighterAt(c.out * (inner - 6.0f) + c.side, true).getComponent<engine::NavAgent>();
        for (int i = 0; i < 100; ++i) walker.move(c.out * 0.1f);
        EXPECT_NEAR(glm::dot(walker.transform().position(), c.out), inner - kAgentRadius, kTolerance);
        walker.object().destroy();

        SceneObject& pushed = fighterAt(c.out * (inner + 0.2f) + c.side, false);
        step();
        EXPECT_LE(glm::dot(pushed.transform().position(), c.out), inner - kFighterRadius + 1e-3f);
        pushed.destroy();
        step();
    }
}

TEST_F(ArenaTest, TheSquadStartsInTheOpen) {
    const engine::NavMesh& mesh = *Arena::navMesh();
    const float open = Arena::kOpenRadius - kAgentRadius - kTolerance;
    for (float x = -open; x <= open; x += 0.5f) {
        for (float z = -open; z <= open; z += 0.5f) {
            if (x * x + z * z > open * open) continue;
            const glm::vec3 p{x, 0.0f, z};
            EXPECT_LT(glm::distance(mesh.nearest(p).position, p), 1e-3f) << x << ", " << z;
        }
    }
}

// Loading the game scene again builds no mesh: the new level's surface serves the one built
// first (the same id), and an agent of that level is held back by the obstacles on it.
TEST(ArenaReuse, TheGameSceneLoadedAgainServesTheMeshBuiltFirstToItsAgents) {
    testsupport::TempDir dir{"ringsquad-arena"};
    AppOptions options;
    options.headless = true;
    options.dataDir = (dir.path() / "data").string();
    options.printSceneLoads = false;
    GameApp app(options);
    engine::SceneManager& scenes = app.engine().scenes();
    auto servedMeshId = [] {
        const engine::NavMeshSurface* surface = engine::NavMeshSurface::current();
        return surface && surface->mesh() ? surface->mesh()->id() : 0;
    };
    scenes.load(static_cast<int>(SceneIndex::Game));
    ASSERT_TRUE(app.frame());
    const std::uint64_t first = servedMeshId();
    EXPECT_EQ(first, Arena::navMesh()->id());
    scenes.load(static_cast<int>(SceneIndex::Transition));
    ASSERT_TRUE(app.frame());
    scenes.load(static_cast<int>(SceneIndex::Game));
    ASSERT_TRUE(app.frame());
    EXPECT_EQ(servedMeshId(), first);

    // Walked at an obstacle of the second level, it stops short of it.
    const engine::NavCylinder pillar = Arena::navArena().cylinders.front();
    SceneObject& o = scenes.active().create("Fighter");
    o.transform().setPosition(pillar.base + glm::vec3(0.0f, 0.0f, -(pillar.radius + 3.0f)));
    auto& agent = *asFighter(o, true).getComponent<engine::NavAgent>();
    for (int i = 0; i < 60; ++i) agent.move({0.0f, 0.0f, 0.1f});
    EXPECT_NEAR(horizontalDistance(o.transform().position(), pillar.base), pillar.radius + kAgentRadius, kTolerance);
}

}  // namespace
