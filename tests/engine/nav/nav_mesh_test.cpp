// Navigation mesh: what its build takes away from the ground, how slides stop at edges and
// obstacles, and the one message an arena that cannot give a mesh stops with.

#include "engine/nav/nav_mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/asset_error.h"
#include "engine/nav/nav_mesh_error.h"

using engine::NavArena;
using engine::NavBox;
using engine::NavCylinder;
using engine::NavMesh;
using engine::NavMeshError;
using engine::NavMeshPoint;

namespace {

constexpr float kRadius = 0.5f;
constexpr float kCell = 0.1f;
constexpr float kGroundY = 0.75f;  // off the origin, so a height taken from the wrong place shows
// Edges of the built mesh follow the authored shapes to within a cell or so.
constexpr float kTolerance = 1.5f * kCell;

// A 20 x 20 floor with a 4 x 4 box standing in its middle.
NavArena arenaWithBox() {
    NavArena a;
    a.ground.center = {0.0f, kGroundY, 0.0f};
    a.ground.size = {20.0f, 20.0f};
    a.boxes.push_back({{0.0f, kGroundY + 1.0f, 0.0f}, {4.0f, 2.0f, 4.0f}, 0.0f});
    a.settings.agentRadius = kRadius;
    a.settings.cellSize = kCell;
    return a;
}

// How far a point is inside the box (x/z footprint of half-size 2 at the origin) grown by the
// agent radius: positive means the agent's body overlaps the box.
float depthIntoBox(const glm::vec3& p) {
    const float reach = 2.0f + kRadius;
    return std::min(reach - std::abs(p.x), reach - std::abs(p.z));
}

TEST(NavMesh, SlideIntoABoxGoesAlongItsFaceAndNeverIntoIt) {
    const NavMesh mesh(arenaWithBox());
    // Heading diagonally at the box's left face: blocked in x, it must slide along +z past
    // the corner and go on, instead of stopping or passing through.
    NavMeshPoint p = mesh.nearest({-6.0f, kGroundY, -4.0f});
    const glm::vec3 step = glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f)) * 0.05f;
    float deepest = -1.0f;
    bool slidAlongFace = false;
    for (int i = 0; i < 340; ++i) {
        const glm::vec3 before = p.position;
        p = mesh.slide(p, p.position + step);
        deepest = std::max(deepest, depthIntoBox(p.position));
        if (std::abs(p.position.x - before.x) < 1e-4f && p.position.z > before.z) slidAlongFace = true;
        ASSERT_NEAR(p.position.y, kGroundY, 1e-4f) << "step " << i;
    }
    EXPECT_LT(deepest, kTolerance);
    EXPECT_TRUE(slidAlongFace);
    EXPECT_GT(p.position.x, 2.0f + kRadius);  // round the corner and past the box
    EXPECT_GT(p.position.z, 2.0f + kRadius);
}

TEST(NavMesh, SlidePastTheGroundEdgeStopsAtItAndFollowsIt) {
    const NavMesh mesh(arenaWithBox());
    NavMeshPoint p = mesh.nearest({8.0f, kGroundY, 0.0f});
    for (int i = 0; i < 100; ++i) p = mesh.slide(p, p.position + glm::vec3(0.1f, 0.0f, 0.0f));
    EXPECT_NEAR(p.position.x, 10.0f - kRadius, kTolerance);
    EXPECT_NEAR(p.position.z, 0.0f, 1e-4f);

    // Pushing out and along at once slides along the edge; a wanted height is ignored.
    for (int i = 0; i < 20; ++i) p = mesh.slide(p, p.position + glm::vec3(0.1f, 5.0f, 0.1f));
    EXPECT_NEAR(p.position.x, 10.0f - kRadius, kTolerance);
    EXPECT_NEAR(p.position.z, 2.0f, 1e-3f);
    EXPECT_NEAR(p.position.y, kGroundY, 1e-4f);
}

// A point that knows how far it was from its polygon's edges slides without looking at the
// polygon while it stays that near to where that was measured; it must end every step where a
// point that knows nothing does, up to the box and the ground's edge and along them.
TEST(NavMesh, SlideFromAPointThatKnowsItsRoomEndsWhereAFreshOneDoes) {
    const NavMesh mesh(arenaWithBox());
    NavMeshPoint p = mesh.nearest({-6.0f, kGroundY, -4.0f});
    int knowing = 0;
    for (int i = 0; i < 3000; ++i) {
        // A wandering heading that covers the floor, the box's faces and the outer edge.
        const float heading = 0.013f * static_cast<float>(i) * static_cast<float>(i);
        const glm::vec3 to = p.position + 0.3f * glm::vec3(std::cos(heading), 0.0f, std::sin(heading));
        NavMeshPoint fresh = p;
        fresh.clearance = 0.0f;
        const NavMeshPoint slid = mesh.slide(p, to);
        const NavMeshPoint looked = mesh.slide(fresh, to);
        ASSERT_EQ(slid.position, looked.position) << "step " << i;
        ASSERT_EQ(slid.polygon, looked.polygon) << "step " << i;
        knowing += p.clearance > 0.0f ? 1 : 0;
        p = slid;
    }
    EXPECT_GT(knowing, 1000);
}

// A mesh takes the polygons of its own points as they are; a point of another one (the mesh
// a rebuild replaced) has its polygon looked up, and one that is not there starts the slide
// from this mesh's nearest point.
TEST(NavMesh, SlideFromAPointOfAnotherMeshStartsWhereThisMeshPlacesIt) {
    const NavMesh boxed(arenaWithBox());
    NavArena small;
    small.ground.center = {40.0f, kGroundY, 40.0f};
    small.ground.size = {3.0f, 3.0f};  // one square polygon
    small.settings = arenaWithBox().settings;
    const NavMesh other(small);
    const std::uint64_t only = other.nearest(small.ground.center).polygon;
    int tried = 0;
    for (float x = -9.0f; x <= 9.0f; x += 1.5f) {
        const NavMeshPoint p = boxed.slide(boxed.nearest({x, kGroundY, 7.0f}), {x, kGroundY, 7.1f});
        if (p.polygon == only) continue;
        ++tried;
        const glm::vec3 to = small.ground.center + glm::vec3(0.3f, 0.0f, 0.2f);
        const NavMeshPoint slid = other.slide(p, to);
        const NavMeshPoint placed = other.slide(other.nearest(p.position), to);
        EXPECT_EQ(slid.position, placed.position) << "from x " << x;
        EXPECT_EQ(slid.polygon, only) << "from x " << x;
    }
    EXPECT_GT(tried, 0);
}

TEST(NavMesh, SlideTowardANonFinitePointStaysPut) {
    const NavMesh mesh(arenaWithBox());
    const NavMeshPoint p = mesh.nearest({5.0f, kGroundY, 5.0f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const NavMeshPoint q = mesh.slide(p, {nan, 0.0f, 0.0f});
    EXPECT_EQ(q.position, p.position);
    EXPECT_EQ(q.polygon, p.polygon);
    EXPECT_EQ(mesh.nearest({nan, 0.0f, 0.0f}).polygon, 0u);
}

struct NearestCase {
    const char* name;
    glm::vec3 asked;
    glm::vec3 expected;
};

TEST(NavMesh, NearestPointOfAPlaceOffTheMesh) {
    const NavMesh mesh(arenaWithBox());
    const float edge = 10.0f - kRadius;
    const float face = 2.0f + kRadius;
    const NearestCase cases[] = {
        {"on the ground", {3.0f, kGroundY, -4.0f}, {3.0f, kGroundY, -4.0f}},
        {"above the ground", {3.0f, kGroundY + 1.5f, -4.0f}, {3.0f, kGroundY, -4.0f}},
        {"inside the box, nearer its +x face", {1.5f, kGroundY, 0.2f}, {face, kGroundY, 0.2f}},
        {"past the ground's edge", {14.0f, kGroundY, 3.0f}, {edge, kGroundY, 3.0f}},
        {"far past a corner", {60.0f, kGroundY - 30.0f, -80.0f}, {edge, kGroundY, -edge}},
    };
    for (const NearestCase& c : cases) {
        SCOPED_TRACE(c.name);
        const NavMeshPoint p = mesh.nearest(c.asked);
        ASSERT_NE(p.polygon, 0u);
        EXPECT_NEAR(p.position.x, c.expected.x, kTolerance);
        EXPECT_NEAR(p.position.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(p.position.z, c.expected.z, kTolerance);
    }
}

// Whether the ground at `probe` is walkable: its nearest mesh point is the probe itself.
bool walkable(const NavMesh& mesh, glm::vec3 probe) {
    const NavMeshPoint p = mesh.nearest(probe);
    return p.polygon != 0 && glm::distance(p.position, probe) < 1e-3f;
}

TEST(NavMesh, ObstaclesTakeAwayTheGroundTheyStandOn) {
    NavArena a;
    a.ground.size = {20.0f, 20.0f};
    a.settings.agentRadius = 0.2f;
    const float yaw = 0.7853982f;  // a quarter turn's half
    // A long bar turned as a scene object with this yaw would be: it lies along its turned x axis.
    a.boxes.push_back({{-5.0f, 0.5f, 5.0f}, {6.0f, 1.0f, 1.0f}, yaw});
    a.cylinders.push_back({{5.0f, -0.5f, 5.0f}, 1.0f, 2.0f});
    a.boxes.push_back({{5.0f, 2.5f, -5.0f}, {2.0f, 1.0f, 2.0f}, 0.0f});   // floats above agent height
    a.boxes.push_back({{-5.0f, -1.0f, -5.0f}, {2.0f, 1.0f, 2.0f}, 0.0f}); // sunk below the ground
    const NavMesh mesh(a);

    const glm::quat turn = glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 barCentre(-5.0f, 0.0f, 5.0f);
    EXPECT_FALSE(walkable(mesh, barCentre + turn * glm::vec3(2.5f, 0.0f, 0.0f)));
    EXPECT_FALSE(walkable(mesh, barCentre + turn * glm::vec3(-2.5f, 0.0f, 0.0f)));
    EXPECT_TRUE(walkable(mesh, barCentre + turn * glm::vec3(0.0f, 0.0f, 2.5f)));
    EXPECT_FALSE(walkable(mesh, {5.8f, 0.0f, 5.0f}));
    EXPECT_TRUE(walkable(mesh, {6.6f, 0.0f, 5.0f}));
    EXPECT_TRUE(walkable(mesh, {5.0f, 0.0f, -5.0f}));
    EXPECT_TRUE(walkable(mesh, {-5.0f, 0.0f, -5.0f}));
}

TEST(NavMesh, AnUnbuildableArenaStopsWithOneMessageNamingTheProblem) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        void (*spoil)(NavArena&, float nan, float inf);
        const char* message;
    };
    const Case cases[] = {
        {"no ground", [](NavArena& a, float, float) { a.ground.size = {0.0f, 0.0f}; },
         "ground.size is 0 x 0: both sides must be positive numbers"},
        {"negative side", [](NavArena& a, float, float) { a.ground.size.y = -3.0f; },
         "ground.size is 20 x -3: both sides must be positive numbers"},
        {"NaN side", [](NavArena& a, float n, float) { a.ground.size.x = n; },
         "ground.size is nan x 20: both sides must be positive numbers"},
        {"NaN centre", [](NavArena& a, float n, float) { a.ground.center.y = n; },
         "ground.center is (0, nan, 0): not a finite point"},
        {"ground of less than a cell", [](NavArena& a, float, float) { a.ground.size = {0.05f, 20.0f}; },
         "ground.size 0.05 x 20 is smaller than one cell of settings.cellSize 0.1"},
        {"ground too big for its cells", [](NavArena& a, float, float) { a.ground.size = {1000.0f, 20.0f}; },
         "ground.size 1000 x 20 needs more than 2048 cells a side at settings.cellSize 0.1: use a larger cell size"},
        {"zero cell size", [](NavArena& a, float, float) { a.settings.cellSize = 0.0f; },
         "settings.cellSize is 0: must be a positive number"},
        {"infinite agent height", [](NavArena& a, float, float i) { a.settings.agentHeight = i; },
         "settings.agentHeight is inf: must be a positive number"},
        {"negative agent radius", [](NavArena& a, float, float) { a.settings.agentRadius = -0.5f; },
         "settings.agentRadius is -0.5: must be zero or a positive number"},
        {"flat box", [](NavArena& a, float, float) { a.boxes[0].size.y = 0.0f; },
         "boxes[0].size is (4, 0, 4): every side must be a positive number"},
        {"box at NaN", [](NavArena& a, float n, float) { a.boxes[0].center.x = n; },
         "boxes[0].center is (nan, 1.75, 0): not a finite point"},
        {"cylinder of no radius", [](NavArena& a, float, float) { a.cylinders.push_back({{}, 0.0f, 1.0f}); },
         "cylinders[0].radius is 0: must be a positive number"},
        {"box over the whole ground", [](NavArena& a, float, float) { a.boxes[0].size = {30.0f, 2.0f, 30.0f}; },
         "nothing is left to walk on: the obstacles and settings.agentRadius 0.5 cover the whole ground"},
        {"ground narrower than the agent", [](NavArena& a, float, float) { a.ground.size = {0.8f, 20.0f}; },
         "nothing is left to walk on: the obstacles and settings.agentRadius 0.5 cover the whole ground"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavArena a = arenaWithBox();
        c.spoil(a, nan, inf);
        try {
            NavMesh mesh(a);
            ADD_FAILURE() << "built";
        } catch (const NavMeshError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(NavMesh, ItsErrorIsAnAssetErrorSoTheProgramReportsItLikeABrokenAsset) {
    NavArena a;
    EXPECT_THROW(NavMesh{a}, engine::AssetError);
}

}  // namespace
