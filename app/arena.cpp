#include "app/arena.h"

#include <array>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/layers.h"
#include "engine/render/directional_light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_layers.h"

namespace {

using engine::SceneObject;

enum class Kind { Rock, Crate, Pillar };

// An obstacle standing on the floor at `at` (y ignored): `width` across its footprint (a
// crate's square side, a rock's or pillar's diameter), `height` tall, turned by `yaw`.
struct Obstacle {
    Kind kind;
    glm::vec3 at;
    float width;
    float height;
    float yaw = 0.0f;
};

// Spread around the open centre, in every direction the squad may walk, so something breaks
// the field wherever it goes; and clear of where the duel fields its two sides (|x| < 9 from
// z = -9 to 22), so they meet on open ground.
constexpr std::array kObstacles{
    Obstacle{Kind::Rock, {14.0f, 0.0f, 14.0f}, 3.0f, 1.8f, 0.3f},
    Obstacle{Kind::Rock, {-17.0f, 0.0f, -9.0f}, 3.4f, 2.0f, 1.1f},
    Obstacle{Kind::Rock, {3.0f, 0.0f, -22.0f}, 2.6f, 1.5f, 2.0f},
    Obstacle{Kind::Pillar, {-14.0f, 0.0f, 12.0f}, 1.6f, 4.0f},
    Obstacle{Kind::Pillar, {15.0f, 0.0f, -13.0f}, 1.6f, 4.0f},
    Obstacle{Kind::Crate, {-5.0f, 0.0f, 28.0f}, 2.2f, 1.6f, 0.5f},
    Obstacle{Kind::Crate, {25.0f, 0.0f, 2.0f}, 2.0f, 2.0f, 0.3f},
};

constexpr glm::vec4 kWallColor{0.62f, 0.58f, 0.52f, 1.0f};
constexpr glm::vec4 kRockColor{0.5f, 0.5f, 0.53f, 1.0f};
constexpr glm::vec4 kCrateColor{0.6f, 0.42f, 0.24f, 1.0f};
constexpr glm::vec4 kPillarColor{0.78f, 0.74f, 0.66f, 1.0f};

// The radius of a common enemy (a squad member's is 0.4): the mesh keeps an agent's centre
// this far from walls and obstacles. The few wider bodies (brutes, bosses) are held off the
// rest of the way by the solids, which push their capsules out.
constexpr float kAgentRadius = 0.5f;
// The field is wide: at this resolution the build takes about a quarter of the time it would
// at the default, and edges still follow obstacles closer than a fighter's radius.
constexpr float kCellSize = 0.2f;

std::shared_ptr<engine::Material> lit(const glm::vec4& color) {
    return engine::Material::create(engine::Shader::Lit, color);
}

// A solid on the "Ground" layer shaped by a unit mesh scaled to its object: a capsule of
// radius 0.5 and height 1 along `axis` becomes one as long and as thick as the object (see
// CapsuleCollider for how scale applies). Round obstacles match it exactly; a square crate's
// is the one inscribed in it, so it never pushes a fighter the mesh lets stand there.
void makeSolid(SceneObject& o, engine::CapsuleCollider::Axis axis) {
    o.setLayer(engine::Layers::nameToLayer(GameLayers::Ground));
    auto& solid = o.addComponent<engine::CapsuleCollider>();
    solid.setAxis(axis);
    solid.setRadius(0.5f);
    solid.setHeight(1.0f);
}

SceneObject& drawn(engine::Scene& scene, std::string name, SceneObject& parent, const engine::meshes::MeshPtr& mesh,
                   const std::shared_ptr<engine::Material>& material, const glm::vec3& centre, const glm::vec3& size,
                   float yaw = 0.0f) {
    SceneObject& o = scene.create(std::move(name), &parent);
    o.transform().setPosition(centre);
    o.transform().setRotation(engine::math::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
    o.transform().setLocalScale(size);
    o.addComponent<engine::MeshRenderer>(mesh, material);
    return o;
}

void buildWalls(engine::Scene& scene, SceneObject& arena) {
    const auto material = lit(kWallColor);
    const float along = Arena::kSize * 0.5f - Arena::kWallThickness * 0.5f;
    const float y = Arena::kWallHeight * 0.5f;
    // The walls across z run the full side and those across x fit between them, so corners
    // are closed without two walls drawn into each other.
    for (const float side : {-1.0f, 1.0f}) {
        makeSolid(drawn(scene, "Wall", arena, engine::meshes::box(), material, {0.0f, y, side * along},
                        {Arena::kSize, Arena::kWallHeight, Arena::kWallThickness}),
                  engine::CapsuleCollider::Axis::X);
        makeSolid(drawn(scene, "Wall", arena, engine::meshes::box(), material, {side * along, y, 0.0f},
                        {Arena::kWallThickness, Arena::kWallHeight, Arena::kFieldSize}),
                  engine::CapsuleCollider::Axis::Z);
    }
}

void buildObstacles(engine::Scene& scene, SceneObject& arena) {
    struct Look {
        const char* name;
        const engine::meshes::MeshPtr& mesh;
        std::shared_ptr<engine::Material> material;
    };
    const Look rock{"Rock", engine::meshes::rock(), lit(kRockColor)};
    const Look crate{"Crate", engine::meshes::box(), lit(kCrateColor)};
    const Look pillar{"Pillar", engine::meshes::cylinder(), lit(kPillarColor)};
    for (const Obstacle& o : kObstacles) {
        const Look& look = o.kind == Kind::Rock ? rock : o.kind == Kind::Crate ? crate : pillar;
        SceneObject& made = drawn(scene, look.name, arena, look.mesh, look.material, {o.at.x, o.height * 0.5f, o.at.z},
                                  {o.width, o.height, o.width}, o.yaw);
        makeSolid(made, engine::CapsuleCollider::Axis::Y);
    }
}

}  // namespace

engine::MeshRenderer& Arena::build(engine::Scene& scene) {
    SceneObject& arena = scene.create("Arena");
    arena.addComponent<engine::NavMeshSurface>().use(navMesh());
    SceneObject& ground = scene.create("Ground", &arena);
    ground.transform().setLocalScale({kSize, 1.0f, kSize});
    auto& floor = ground.addComponent<engine::MeshRenderer>(
        engine::meshes::ground(), engine::Material::create(engine::Shader::Ground, kGroundColor));
    buildWalls(scene, arena);
    buildObstacles(scene, arena);
    SceneObject& sun = scene.create("Directional Light");
    sun.transform().setRotation(engine::lookRotation({0.3f, -1.0f, 0.5f}));
    sun.addComponent<engine::DirectionalLight>();
    return floor;
}

engine::NavArena Arena::navArena() {
    engine::NavArena a;
    a.ground.size = {kFieldSize, kFieldSize};
    a.settings.agentRadius = kAgentRadius;
    a.settings.cellSize = kCellSize;
    for (const Obstacle& o : kObstacles) {
        if (o.kind == Kind::Crate)
            a.boxes.push_back({{o.at.x, o.height * 0.5f, o.at.z}, {o.width, o.height, o.width}, o.yaw});
        else
            a.cylinders.push_back({{o.at.x, 0.0f, o.at.z}, o.width * 0.5f, o.height});
    }
    return a;
}

const std::shared_ptr<const engine::NavMesh>& Arena::navMesh() {
    // Every level is fought on this one layout and a build costs tens of milliseconds, so the
    // first level's load builds it and the rest reuse it.
    static const std::shared_ptr<const engine::NavMesh> mesh = std::make_shared<const engine::NavMesh>(navArena());
    return mesh;
}
