// Navigation agents and surfaces in a scene: the object follows its agent, the agent follows
// its object when other code moves it, off-mesh places snap onto the mesh, and an arena that
// gives no mesh stops its scene load.

#include "engine/nav/nav_agent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/asset_error.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh_error.h"
#include "engine/nav/nav_mesh_surface.h"
#include "tests/support/engine_fixture.h"

using engine::NavAgent;
using engine::NavArena;
using engine::NavMeshError;
using engine::NavMeshSurface;
using engine::SceneObject;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr float kRadius = 0.5f;
constexpr float kTolerance = 0.15f;  // mesh edges follow the arena to about a cell

// A 20 x 20 floor with a 4 x 4 box in its middle: walkable up to 9.5 from the centre, and
// no nearer than 2.5 to it.
NavArena arena() {
    NavArena a;
    a.ground.size = {20.0f, 20.0f};
    a.boxes.push_back({{0.0f, 1.0f, 0.0f}, {4.0f, 2.0f, 4.0f}, 0.0f});
    a.settings.agentRadius = kRadius;
    return a;
}

MATCHER_P2(Near, expected, tolerance, "") {
    return glm::distance(arg, expected) <= tolerance;
}

class NavAgentTest : public testsupport::EngineTest {
protected:
    NavMeshSurface& surface = make("Arena").addComponent<NavMeshSurface>();

    void SetUp() override { surface.build(arena()); }

    NavAgent& agentAt(const glm::vec3& p, SceneObject* parent = nullptr) {
        SceneObject& o = parent ? parent->createChild("Fighter") : make("Fighter");
        o.transform().setPosition(p);
        return o.addComponent<NavAgent>();
    }
    static glm::vec3 at(const NavAgent& a) { return a.transform().position(); }
};

TEST_F(NavAgentTest, TheObjectFollowsEachMove) {
    NavAgent& a = agentAt({-6.0f, 0.0f, 4.0f});
    a.move({0.25f, 0.0f, -0.5f});
    EXPECT_THAT(at(a), Near(glm::vec3(-5.75f, 0.0f, 3.5f), 1e-5f));
    a.move({0.0f, 3.0f, 0.0f});  // height is the mesh's
    EXPECT_THAT(at(a), Near(glm::vec3(-5.75f, 0.0f, 3.5f), 1e-5f));
}

TEST_F(NavAgentTest, AnAgentOnAChildMovesItInTheWorld) {
    SceneObject& squad = make("Squad");
    squad.transform().setPosition({-6.0f, 0.0f, 0.0f});
    squad.transform().setRotation(glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f)));
    NavAgent& a = agentAt({-6.0f, 0.0f, 5.0f}, &squad);
    a.move({1.0f, 0.0f, 0.0f});
    EXPECT_THAT(at(a), Near(glm::vec3(-5.0f, 0.0f, 5.0f), 1e-4f));

    // The parent moving carries the child; the next move starts where the child now is.
    squad.transform().setPosition({-7.0f, 0.0f, 0.0f});
    a.move({0.0f, 0.0f, 1.0f});
    EXPECT_THAT(at(a), Near(glm::vec3(-6.0f, 0.0f, 6.0f), 1e-4f));
}

TEST_F(NavAgentTest, ANudgeIsSlidAlongTheMeshAndAJumpPlacedAfresh) {
    NavAgent& a = agentAt({-4.0f, 0.0f, 0.0f});
    a.move({0.0f, 0.0f, 0.0f});
    // Pushed half a unit towards the box, through its face: the mesh stops it there.
    a.transform().setPosition({-2.0f, 0.0f, 0.0f});
    a.move({0.0f, 0.0f, 0.5f});
    EXPECT_NEAR(at(a).x, -2.0f - kRadius, kTolerance);
    EXPECT_NEAR(at(a).z, 0.5f, kTolerance);
    // Set down across the box: it moves on from there.
    a.transform().setPosition({4.0f, 0.0f, 0.0f});
    a.move({0.5f, 0.0f, 0.0f});
    EXPECT_THAT(at(a), Near(glm::vec3(4.5f, 0.0f, 0.0f), 1e-4f));
}

TEST_F(NavAgentTest, MovingIntoTheBoxSlidesAlongItAndMovingOffTheGroundStopsAtTheEdge) {
    NavAgent& a = agentAt({-6.0f, 0.0f, 1.0f});
    // The face is reached after about 35 steps; the steps after it keep at least their
    // sideways part instead of stopping dead.
    for (int i = 0; i < 50; ++i) a.move({0.1f, 0.0f, 0.02f});
    EXPECT_NEAR(at(a).x, -2.0f - kRadius, kTolerance);
    EXPECT_GE(at(a).z, 1.0f + 50 * 0.02f - 0.01f);

    NavAgent& b = agentAt({6.0f, 0.0f, 6.0f});
    for (int i = 0; i < 100; ++i) b.move({0.1f, 0.0f, 0.1f});
    EXPECT_THAT(at(b), Near(glm::vec3(10.0f - kRadius, 0.0f, 10.0f - kRadius), kTolerance));
}

TEST_F(NavAgentTest, AnObjectMovedByOtherCodeIsMovedOnFromThere) {
    NavAgent& a = agentAt({-6.0f, 0.0f, 0.0f});
    a.move({0.1f, 0.0f, 0.0f});
    a.transform().setPosition({6.0f, 0.0f, 6.0f});
    a.move({0.1f, 0.0f, 0.0f});
    EXPECT_THAT(at(a), Near(glm::vec3(6.1f, 0.0f, 6.0f), 1e-4f));

    // Put inside the box, it starts from the nearest point outside and never moves in.
    a.transform().setPosition({1.5f, 0.0f, 0.0f});
    a.move({-0.1f, 0.0f, 0.0f});
    EXPECT_THAT(at(a), Near(glm::vec3(2.0f + kRadius, 0.0f, 0.0f), kTolerance));
}

TEST_F(NavAgentTest, AnAgentOffTheMeshSnapsOntoItWhenEnabledOrWarped) {
    struct Case {
        const char* name;
        glm::vec3 asked;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"past the edge", {15.0f, 0.0f, 3.0f}, {10.0f - kRadius, 0.0f, 3.0f}},
        {"inside the box", {0.3f, 0.0f, 1.5f}, {0.3f, 0.0f, 2.0f + kRadius}},
        {"high above", {-4.0f, 12.0f, -4.0f}, {-4.0f, 0.0f, -4.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent& enabled = agentAt(c.asked);
        EXPECT_THAT(at(enabled), Near(c.expected, kTolerance));

        NavAgent& warped = agentAt({-6.0f, 0.0f, -6.0f});
        EXPECT_TRUE(warped.warp(c.asked));
        EXPECT_THAT(at(warped), Near(c.expected, kTolerance));
    }
}

// A fighter copied from its template snaps onto the mesh where it is placed, not near the
// scene's origin (which lies inside the box) and then dragged to its place unsnapped.
TEST_F(NavAgentTest, ACopyOfATemplateSnapsWhereItIsPlaced) {
    const engine::Template fighter("Fighter", [](SceneObject& root) { root.addComponent<NavAgent>(); });
    SceneObject& squad = make("Squad");
    squad.transform().setPosition({-6.0f, 0.0f, 0.0f});
    struct Case {
        const char* name;
        SceneObject* parent;
        glm::vec3 asked;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"on the mesh", nullptr, {7.0f, 0.0f, -6.0f}, {7.0f, 0.0f, -6.0f}},
        {"past the edge", nullptr, {15.0f, 0.0f, 3.0f}, {10.0f - kRadius, 0.0f, 3.0f}},
        {"under a moved parent", &squad, {-6.0f, 0.0f, 5.0f}, {-6.0f, 0.0f, 5.0f}},
    };
    const glm::quat facing = glm::angleAxis(2.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& copy = fighter.instantiate(c.asked, facing, c.parent);
        NavAgent& a = *copy.getComponent<NavAgent>();
        EXPECT_THAT(at(a), Near(c.expected, kTolerance));
        a.move({0.0f, 0.0f, 0.25f});
        EXPECT_THAT(at(a), Near(c.expected + glm::vec3(0.0f, 0.0f, 0.25f), kTolerance));
    }
}

TEST_F(NavAgentTest, AWarpToANonFinitePointChangesNothing) {
    NavAgent& a = agentAt({-6.0f, 0.0f, -6.0f});
    EXPECT_FALSE(a.warp({std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}));
    a.move({std::numeric_limits<float>::infinity(), 0.0f, 0.0f});
    EXPECT_EQ(at(a), glm::vec3(-6.0f, 0.0f, -6.0f));
}

TEST_F(NavAgentTest, ADisabledAgentLeavesItsObjectAloneUntilEnabledAgain) {
    NavAgent& a = agentAt({-6.0f, 0.0f, -6.0f});
    a.setEnabled(false);
    a.move({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(at(a), glm::vec3(-6.0f, 0.0f, -6.0f));
    a.transform().setPosition({0.0f, 0.0f, 0.0f});  // a body may lie anywhere, even in the box
    frame();
    EXPECT_EQ(at(a), glm::vec3(0.0f, 0.0f, 0.0f));

    a.setEnabled(true);
    EXPECT_NEAR(std::max(std::abs(at(a).x), std::abs(at(a).z)), 2.0f + kRadius, kTolerance);
}

TEST_F(NavAgentTest, AnAgentPicksUpARebuiltMesh) {
    NavAgent& a = agentAt({-6.0f, 0.0f, 0.0f});
    NavArena wider = arena();
    wider.boxes[0].center.x = -6.0f;  // now right where the agent stands
    surface.build(wider);
    a.move({0.0f, 0.0f, 0.1f});
    EXPECT_NEAR(std::max(std::abs(at(a).x + 6.0f), std::abs(at(a).z)), 2.0f + kRadius, kTolerance);
}

// Every level of a run is fought on one arena, so its mesh is built once and served by each
// level's surface in turn: the next level's surface comes while the last one's still stands,
// and that one goes while agents stand on the mesh.
TEST_F(NavAgentTest, SurfacesSharingAMeshHandItOnWithoutDisturbingItsAgents) {
    const auto shared = std::make_shared<const engine::NavMesh>(arena());
    surface.use(shared);
    NavAgent& stayer = agentAt({-6.0f, 0.0f, 1.0f});
    stayer.move({0.5f, 0.0f, 0.0f});

    NavMeshSurface& next = make("Next Arena").addComponent<NavMeshSurface>();
    next.use(shared);
    EXPECT_EQ(NavMeshSurface::current(), &next);
    EXPECT_EQ(next.mesh()->id(), shared->id());
    surface.object().destroy();
    frame();
    ASSERT_EQ(NavMeshSurface::current(), &next);

    // The agent goes on from where it stood and is still held off the box.
    for (int i = 0; i < 50; ++i) stayer.move({0.1f, 0.0f, 0.0f});
    EXPECT_THAT(at(stayer), Near(glm::vec3(-2.0f - kRadius, 0.0f, 1.0f), kTolerance));
    // One of the next level, enabled inside the box, snaps out of it and is held off too.
    NavAgent& newcomer = agentAt({0.0f, 0.0f, 1.5f});
    EXPECT_THAT(at(newcomer), Near(glm::vec3(0.0f, 0.0f, 2.0f + kRadius), kTolerance));
    for (int i = 0; i < 20; ++i) newcomer.move({0.0f, 0.0f, -0.1f});
    EXPECT_THAT(at(newcomer), Near(glm::vec3(0.0f, 0.0f, 2.0f + kRadius), kTolerance));

    next.use(nullptr);
    EXPECT_EQ(NavMeshSurface::current(), nullptr);
    EXPECT_EQ(shared.use_count(), 1) << "the surfaces let go of the mesh";
}

TEST(NavAgentWithoutMesh, MovesNothingAndSaysSoOnce) {
    engine::Engine engine{1};
    engine::log::Capture log;
    SceneObject& o = engine.scenes().active().create("Scout");
    o.transform().setPosition({4.0f, 0.0f, 5.0f});
    NavAgent& a = o.addComponent<NavAgent>();
    a.move({1.0f, 0.0f, 0.0f});
    a.move({1.0f, 0.0f, 0.0f});
    EXPECT_FALSE(a.warp({0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(o.transform().position(), glm::vec3(4.0f, 0.0f, 5.0f));
    EXPECT_THAT(log.texts(), ElementsAre("navigation agent \"Scout\" has no navigation mesh to move on"));

    // A mesh built later is found by the next move, which starts from the object.
    engine.scenes().active().create("Arena").addComponent<NavMeshSurface>().build(arena());
    a.move({1.0f, 0.0f, 0.0f});
    EXPECT_THAT(o.transform().position(), Near(glm::vec3(5.0f, 0.0f, 5.0f), 1e-4f));
}

TEST(NavMeshSurfaceLoad, AnArenaThatGivesNoMeshStopsTheSceneLoadNamingTheArena) {
    engine::Engine engine{1};
    engine.scenes().add(0, "Game", [](engine::Scene& s) {
        NavArena a = arena();
        a.ground.size.x = -20.0f;
        s.create("Arena").addComponent<NavMeshSurface>().build(a);
    });
    try {
        engine.scenes().load(0);
        ADD_FAILURE() << "loaded";
    } catch (const engine::AssetError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "navigation mesh of \"Arena\": ground.size is -20 x 20: both sides must be positive numbers");
    }
}

TEST_F(NavAgentTest, AFailedRebuildKeepsTheMeshThatWasThere) {
    NavAgent& a = agentAt({-6.0f, 0.0f, 0.0f});
    NavArena broken = arena();
    broken.settings.cellSize = 0.0f;
    EXPECT_THROW(surface.build(broken), NavMeshError);
    ASSERT_EQ(NavMeshSurface::current(), &surface);
    a.move({0.5f, 0.0f, 0.0f});
    EXPECT_THAT(at(a), Near(glm::vec3(-5.5f, 0.0f, 0.0f), 1e-4f));
}

TEST_F(NavAgentTest, ASurfaceStopsServingOnceItsObjectIsGone) {
    surface.object().destroy();
    frame();
    EXPECT_EQ(NavMeshSurface::current(), nullptr);
}

}  // namespace
