#include "engine/nav/nav_mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <fmt/format.h>
#include <glm/common.hpp>

#include "engine/core/math.h"
#include "engine/nav/nav_mesh_error.h"

namespace engine {

namespace {

// A bigger grid would take hundreds of megabytes while building; an arena that large wants a
// coarser cell size anyway.
constexpr double kMaxCellsPerSide = 2048.0;
// The ground is flat, so vertical resolution only places the surface; a power of two keeps
// the surface height exact.
constexpr float kCellHeight = 0.125f;
constexpr float kBelowGround = 8 * kCellHeight;
// Pockets smaller than this (square metres) are dropped: an agent put there could not move.
constexpr float kMinRegionArea = 0.25f;
constexpr float kMergeRegionArea = 4.0f;
constexpr float kMaxEdgeLength = 12.0f;        // metres: long edges split so polygons stay compact
constexpr float kMaxEdgeDeviation = 1.0f;      // cells
constexpr int kVertsPerPoly = 6;
constexpr unsigned short kWalkableFlag = 1;
constexpr int kQueryNodes = 256;
// A frame's step crosses a handful of polygons; Detour stops a slide when this fills.
constexpr int kMaxSlidePolys = 16;

std::atomic<std::uint64_t> nextMeshId{1};

bool finite(float v) { return std::isfinite(v); }
bool finite(const glm::vec2& v) { return finite(v.x) && finite(v.y); }
bool finite(const glm::vec3& v) { return finite(v.x) && finite(v.y) && finite(v.z); }

std::string show(const glm::vec3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

[[noreturn]] void fail(const std::string& problem) { throw NavMeshError(problem); }

void checkPoint(const glm::vec3& p, const std::string& field) {
    if (!finite(p)) fail(fmt::format("{} is {}: not a finite point", field, show(p)));
}

void checkPositive(float v, const std::string& field) {
    if (!finite(v) || v <= 0.0f) fail(fmt::format("{} is {}: must be a positive number", field, v));
}

void checkArena(const NavArena& a) {
    const NavMeshSettings& s = a.settings;
    checkPositive(s.cellSize, "settings.cellSize");
    checkPositive(s.agentHeight, "settings.agentHeight");
    if (!finite(s.agentRadius) || s.agentRadius < 0.0f)
        fail(fmt::format("settings.agentRadius is {}: must be zero or a positive number", s.agentRadius));
    if (s.agentRadius / s.cellSize >= 254.0f)
        fail(fmt::format("settings.agentRadius {} is more than 254 cells of settings.cellSize {}", s.agentRadius,
                         s.cellSize));

    checkPoint(a.ground.center, "ground.center");
    const glm::vec2 size = a.ground.size;
    if (!finite(size) || size.x <= 0.0f || size.y <= 0.0f)
        fail(fmt::format("ground.size is {} x {}: both sides must be positive numbers", size.x, size.y));
    const double cellsX = static_cast<double>(size.x) / s.cellSize;
    const double cellsZ = static_cast<double>(size.y) / s.cellSize;
    if (cellsX < 1.0 || cellsZ < 1.0)
        fail(fmt::format("ground.size {} x {} is smaller than one cell of settings.cellSize {}", size.x, size.y,
                         s.cellSize));
    if (cellsX > kMaxCellsPerSide || cellsZ > kMaxCellsPerSide)
        fail(fmt::format("ground.size {} x {} needs more than {} cells a side at settings.cellSize {}: use a larger "
                         "cell size",
                         size.x, size.y, kMaxCellsPerSide, s.cellSize));

    for (std::size_t i = 0; i < a.boxes.size(); ++i) {
        const NavBox& b = a.boxes[i];
        checkPoint(b.center, fmt::format("boxes[{}].center", i));
        if (!finite(b.size) || b.size.x <= 0.0f || b.size.y <= 0.0f || b.size.z <= 0.0f)
            fail(fmt::format("boxes[{}].size is {}: every side must be a positive number", i, show(b.size)));
        if (!finite(b.yaw)) fail(fmt::format("boxes[{}].yaw is {}: not a finite angle", i, b.yaw));
    }
    for (std::size_t i = 0; i < a.cylinders.size(); ++i) {
        const NavCylinder& c = a.cylinders[i];
        checkPoint(c.base, fmt::format("cylinders[{}].base", i));
        checkPositive(c.radius, fmt::format("cylinders[{}].radius", i));
        checkPositive(c.height, fmt::format("cylinders[{}].height", i));
    }
}

// Keeps Recast's own error line, so a failed step can say why.
class BuildContext final : public rcContext {
public:
    BuildContext() : rcContext(true) {}
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<std::size_t>(len));
    }
};

void check(bool ok, const char* step, const BuildContext& ctx) {
    if (!ok)
        fail(ctx.lastError.empty() ? fmt::format("the build failed at {}", step)
                                   : fmt::format("the build failed at {}: {}", step, ctx.lastError));
}

template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;

// An obstacle takes ground away when it reaches into the space an agent stands in.
bool blocksGround(float bottom, float top, const NavArena& a) {
    const float ground = a.ground.center.y;
    return bottom < ground + a.settings.agentHeight && top > ground;
}

void markObstacles(rcContext& ctx, const NavArena& a, rcCompactHeightfield& chf) {
    // Only ground spans exist, all at ground height: mark every span within the footprint.
    const float ground = a.ground.center.y;
    const float hmin = ground - 1.0f;
    const float hmax = ground + 1.0f;
    for (const NavBox& b : a.boxes) {
        if (!blocksGround(b.center.y - b.size.y * 0.5f, b.center.y + b.size.y * 0.5f, a)) continue;
        const float c = math::cos(b.yaw);
        const float s = math::sin(b.yaw);
        const float hx = b.size.x * 0.5f;
        const float hz = b.size.z * 0.5f;
        float corners[12];
        const float local[4][2] = {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
        for (int i = 0; i < 4; ++i) {
            // Same turn as a rotation of the box about +y by `yaw`.
            corners[i * 3 + 0] = b.center.x + local[i][0] * c + local[i][1] * s;
            corners[i * 3 + 1] = ground;
            corners[i * 3 + 2] = b.center.z - local[i][0] * s + local[i][1] * c;
        }
        rcMarkConvexPolyArea(&ctx, corners, 4, hmin, hmax, RC_NULL_AREA, chf);
    }
    for (const NavCylinder& cyl : a.cylinders) {
        if (!blocksGround(cyl.base.y, cyl.base.y + cyl.height, a)) continue;
        const float base[3] = {cyl.base.x, hmin, cyl.base.z};
        rcMarkCylinderArea(&ctx, base, cyl.radius, hmax - hmin, RC_NULL_AREA, chf);
    }
}

}  // namespace

struct NavMesh::Impl {
    struct FreeNavMesh {
        void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    };
    struct FreeQuery {
        void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    };
    std::unique_ptr<dtNavMesh, FreeNavMesh> nav;
    std::unique_ptr<dtNavMeshQuery, FreeQuery> query;
    dtQueryFilter filter;
    glm::vec3 bmin{0.0f};
    glm::vec3 bmax{0.0f};
    glm::vec3 nearSearch{0.0f};  // half extents of the first, cheap nearest-point search

    NavMeshPoint nearestWithin(const glm::vec3& p, const glm::vec3& halfExtents, std::uint64_t meshId) const {
        dtPolyRef ref = 0;
        float pt[3] = {p.x, p.y, p.z};
        query->findNearestPoly(&p.x, &halfExtents.x, &filter, &ref, pt);
        return {.position = glm::vec3(pt[0], pt[1], pt[2]), .polygon = ref, .mesh = ref != 0 ? meshId : 0};
    }
};

static_assert(sizeof(dtPolyRef) <= sizeof(std::uint64_t));

NavMesh::NavMesh(const NavArena& arena) : impl_(std::make_unique<Impl>()), id_(nextMeshId.fetch_add(1)) {
    checkArena(arena);
    const NavMeshSettings& s = arena.settings;
    const NavGround& g = arena.ground;
    const float cs = s.cellSize;
    const float groundY = g.center.y;

    const float bmin[3] = {g.center.x - g.size.x * 0.5f, groundY - kBelowGround, g.center.z - g.size.y * 0.5f};
    const float bmax[3] = {g.center.x + g.size.x * 0.5f, groundY + s.agentHeight, g.center.z + g.size.y * 0.5f};
    int width = 0;
    int height = 0;
    rcCalcGridSize(bmin, bmax, cs, &width, &height);
    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / kCellHeight));
    const int walkableClimb = 1;
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));

    BuildContext ctx;
    Heightfield hf(rcAllocHeightfield());
    check(hf && rcCreateHeightfield(&ctx, *hf, width, height, bmin, bmax, cs, kCellHeight), "the heightfield", ctx);

    // Rasterized half a cell below the ground, the span tops land exactly on it.
    const float y = groundY - kCellHeight * 0.5f;
    const float verts[12] = {bmin[0], y, bmin[2], bmin[0], y, bmax[2], bmax[0], y, bmax[2], bmax[0], y, bmin[2]};
    const int tris[6] = {0, 1, 2, 0, 2, 3};
    const unsigned char areas[2] = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};
    check(rcRasterizeTriangles(&ctx, verts, 4, tris, areas, 2, *hf, walkableClimb), "rasterizing the ground", ctx);

    CompactHeightfield chf(rcAllocCompactHeightfield());
    check(chf && rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *hf, *chf), "the compact heightfield",
          ctx);
    hf.reset();
    markObstacles(ctx, arena, *chf);
    if (walkableRadius > 0) check(rcErodeWalkableArea(&ctx, walkableRadius, *chf), "eroding by the agent radius", ctx);
    check(rcBuildDistanceField(&ctx, *chf), "the distance field", ctx);
    const int minArea = static_cast<int>(std::ceil(kMinRegionArea / (cs * cs)));
    const int mergeArea = static_cast<int>(std::ceil(kMergeRegionArea / (cs * cs)));
    check(rcBuildRegions(&ctx, *chf, 0, minArea, mergeArea), "the regions", ctx);

    ContourSet contours(rcAllocContourSet());
    const int maxEdgeCells = static_cast<int>(kMaxEdgeLength / cs);
    check(contours && rcBuildContours(&ctx, *chf, kMaxEdgeDeviation, maxEdgeCells, *contours), "the contours", ctx);
    PolyMesh poly(rcAllocPolyMesh());
    check(poly && rcBuildPolyMesh(&ctx, *contours, kVertsPerPoly, *poly), "the polygons", ctx);
    if (poly->npolys == 0)
        fail(fmt::format("nothing is left to walk on: the obstacles and settings.agentRadius {} cover the whole ground",
                         s.agentRadius));
    for (int i = 0; i < poly->npolys; ++i) poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    // The ground is flat, so the polygons carry the exact height and no detail mesh is needed.
    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = walkableClimb * kCellHeight;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cs;
    params.ch = kCellHeight;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) fail("the build failed at the navigation data");

    impl_->nav.reset(dtAllocNavMesh());
    if (!impl_->nav || dtStatusFailed(impl_->nav->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        fail("the build failed at the navigation mesh");
    }
    impl_->query.reset(dtAllocNavMeshQuery());
    if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->nav.get(), kQueryNodes)))
        fail("the build failed at the navigation query");
    impl_->filter.setIncludeFlags(kWalkableFlag);
    impl_->bmin = glm::vec3(bmin[0], bmin[1], bmin[2]);
    impl_->bmax = glm::vec3(bmax[0], bmax[1], bmax[2]);
    const float reach = std::max(1.0f, 2.0f * s.agentRadius);
    impl_->nearSearch = glm::vec3(reach, s.agentHeight, reach);
}

NavMesh::~NavMesh() = default;

NavMeshPoint NavMesh::nearest(const glm::vec3& p) const {
    if (!finite(p)) return {.position = p};
    NavMeshPoint found = impl_->nearestWithin(p, impl_->nearSearch, id_);
    if (found.polygon != 0) return found;
    // Far from the mesh: search a box that holds the whole mesh.
    const glm::vec3 whole = glm::max(glm::abs(p - impl_->bmin), glm::abs(p - impl_->bmax)) + 1.0f;
    return impl_->nearestWithin(p, whole, id_);
}

bool NavMesh::insidePolygon(std::uint64_t polygon, const float* point, float& level, float& clearance) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    impl_->nav->getTileAndPolyByRefUnsafe(static_cast<dtPolyRef>(polygon), &tile, &poly);
    float verts[DT_VERTS_PER_POLYGON * 3];
    const int n = poly->vertCount;
    bool flat = true;
    for (int i = 0; i < n; ++i) {
        rcVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
        flat = flat && verts[i * 3 + 1] == verts[1];
    }
    if (!dtPointInPolygon(point, verts, n)) return false;
    if (!flat) return true;
    level = verts[1];
    // Polygons are convex: inside, the nearest edge line is the nearest edge. Short by far more
    // than rounding, so that any point as near is found inside by the test above as well.
    constexpr float kMargin = 1e-3f;
    float nearest = std::numeric_limits<float>::max();
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const float* a = &verts[j * 3];
        const float* b = &verts[i * 3];
        const float ex = b[0] - a[0], ez = b[2] - a[2];
        const float length = std::sqrt(ex * ex + ez * ez);
        if (length > 0.0f)
            nearest = std::min(nearest, std::abs(ex * (point[2] - a[2]) - ez * (point[0] - a[0])) / length);
    }
    clearance = std::max(0.0f, nearest - kMargin);
    return true;
}

NavMeshPoint NavMesh::slideAcross(const NavMeshPoint& from, const glm::vec3& to) const {
    if (!finite(to)) return from;
    if (from.mesh != id_) {
        // Another mesh's point stands on the polygon of this one that has its number, or where
        // this one is nearest when there is none; from there it slides as this mesh's own.
        NavMeshPoint start = impl_->nav->isValidPolyRef(static_cast<dtPolyRef>(from.polygon))
                                 ? from
                                 : nearest(from.position);
        if (start.polygon == 0) return from;
        start.mesh = id_;
        return slide(start, to);
    }
    const dtNavMeshQuery& q = *impl_->query;
    const dtPolyRef startRef = static_cast<dtPolyRef>(from.polygon);
    const float end[3] = {to.x, from.position.y, to.z};
    float result[3];
    dtPolyRef ref = startRef;
    float level = std::numeric_limits<float>::quiet_NaN();
    float clearance = 0.0f;
    if (insidePolygon(startRef, end, level, clearance)) {
        // A step that stays on its polygon, as most do on open ground: where the search below
        // would end at once, without setting up its search. On a level polygon that is also
        // the height the lookup below would find.
        rcVcopy(result, end);
        if (!std::isnan(level))
            return {.position = glm::vec3(result[0], level, result[2]),
                    .clearance = clearance,
                    .polygon = ref,
                    .mesh = id_,
                    .clearanceAt = glm::vec2(result[0], result[2])};
    } else {
        dtPolyRef visited[kMaxSlidePolys];
        int visitedCount = 0;
        const dtStatus status = q.moveAlongSurface(startRef, &from.position.x, end, &impl_->filter, result, visited,
                                                   &visitedCount, kMaxSlidePolys);
        if (dtStatusFailed(status) || visitedCount == 0) return from;
        ref = visited[visitedCount - 1];
    }
    float h = 0.0f;
    if (dtStatusSucceed(q.getPolyHeight(ref, result, &h))) {
        result[1] = h;
    } else {
        // On the polygon's very edge the height lookup can miss; the closest point is on it.
        float closest[3];
        if (dtStatusSucceed(q.closestPointOnPoly(ref, result, closest, nullptr))) rcVcopy(result, closest);
    }
    return {.position = glm::vec3(result[0], result[1], result[2]), .polygon = ref, .mesh = id_};
}

}  // namespace engine
