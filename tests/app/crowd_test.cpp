// A crowd of the game's own enemies pressing on a squad that stands in the middle of an arena
// with obstacles round it, for a minute of game time: the bodies stand apart as bodies do,
// none inside an obstacle or past the walls, and the same seed places every one of them alike.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "app/arena.h"
#include "app/fighter_templates.h"
#include "app/projectile_templates.h"
#include "engine/assets/resources.h"
#include "engine/audio/clip_library.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_card.h"
#include "game/core/game_layers.h"
#include "game/core/game_manager.h"
#include "game/squad/squad_card.h"
#include "game/squad/squad_container.h"
#include "tests/support/crowd_spacing.h"
#include "tests/support/fresh_game_state.h"

namespace {

constexpr float kNear = 8.0f;

bool inside(const engine::NavBox& b, const glm::vec3& p) {
    const glm::vec3 d = p - b.center;
    const float c = std::cos(b.yaw), s = std::sin(b.yaw);
    const float x = c * d.x - s * d.z, z = s * d.x + c * d.z;  // into the box's own frame
    return std::abs(x) < 0.5f * b.size.x && std::abs(z) < 0.5f * b.size.z;
}

bool inside(const engine::NavCylinder& c, const glm::vec3& p) {
    return glm::distance(glm::vec2(p.x, p.z), glm::vec2(c.base.x, c.base.z)) < c.radius;
}

class CrowdTest : public testing::Test {
protected:
    void SetUp() override { testsupport::freshGameState(); }
    void TearDown() override { testsupport::freshGameState(); }
};

// The game's arena, a squad of one rifleman in its open centre that cannot fall and does not
// shoot, and `count` harmless enemies of the shipped kinds scattered in a ring 15 to 28 units
// out, among the obstacles.
class PressingCrowd {
public:
    // On `own` ground instead of the game's arena, when given.
    explicit PressingCrowd(int count, const engine::NavArena* own = nullptr) : obstacles(own ? *own : Arena::navArena()) {
        engine.addSystem(physics);
        GameLayers::define(physics);
        engine::Resources::setRoot(std::filesystem::path(RINGSQUAD_ASSETS_DIR) / "Resources");
        ProjectileTemplates::registerAll(clips);
        FighterTemplates::registerAll(clips);
        engine::Scene& scene = engine.scenes().active();
        scene.create("GameManager").addComponent<GameManager>();
        // Looking at the sky: rigs out of view are not animated, and the way a crowd goes does
        // not depend on its animation.
        engine::SceneObject& eye = scene.create("Main Camera");
        eye.transform().setRotation(engine::lookRotation({0.0f, 1.0f, 0.01f}));
        eye.addComponent<engine::Camera>();
        if (own) scene.create("Ground").addComponent<engine::NavMeshSurface>().build(*own);
        else Arena::build(scene);
        engine::SceneObject& squadObject = scene.create("SquadContainer");
        squadObject.addComponent<engine::NavAgent>();
        SquadContainer& squad = squadObject.addComponent<SquadContainer>();
        squad.mainHero = SquadCard::GetByType(SquadType::Rifleman);
        AgentStats& rifleman = *squad.GetStatsByType(SquadType::Rifleman);
        rifleman.MaxHP = std::numeric_limits<float>::max();
        rifleman.AttackDistance = 0.0f;
        engine.frame(engine::Time::kFixedStep);  // the container's first member

        for (const char* name : {"Grunt", "Runner", "Brute", "Spiker"}) {
            auto kind = std::make_unique<EnemyCard>(EnemyCard::Named(name));
            kind->stats.Damage = 0.0f;
            kinds.push_back(std::move(kind));
        }
        engine::Random& random = engine.random();
        for (int i = 0; i < count; ++i) {
            const EnemyCard& kind = *kinds[static_cast<std::size_t>(i) % kinds.size()];
            const float angle = random.range(0.0f, 6.2831853f);
            const float r = random.range(15.0f, 28.0f);
            Enemy* e = kind.Instantiate<Enemy>({r * std::cos(angle), 0.0f, r * std::sin(angle)});
            e->Activate(&kind, 3, nullptr);
            crowd.push_back(e);
        }
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.frame(engine::Time::kFixedStep);
    }

    // The enemies standing in an obstacle or past the walls.
    int astray() {
        int n = 0;
        for (Enemy* e : crowd) {
            const glm::vec3 p = e->GetPos();
            const auto in = [&p](const auto& obstacle) { return inside(obstacle, p); };
            n += std::abs(p.x) > 0.5f * Arena::kFieldSize || std::abs(p.z) > 0.5f * Arena::kFieldSize ||
                 std::any_of(obstacles.boxes.begin(), obstacles.boxes.end(), in) ||
                 std::any_of(obstacles.cylinders.begin(), obstacles.cylinders.end(), in);
        }
        return n;
    }

    std::vector<Enemy*> nearSquad() {
        std::vector<Enemy*> out;
        for (Enemy* e : crowd)
            if (glm::distance(e->GetPos(), SquadContainer::Pos) <= kNear) out.push_back(e);
        return out;
    }

    Enemy& add(const char* kind, const glm::vec3& at) {
        kinds.push_back(std::make_unique<EnemyCard>(EnemyCard::Named(kind)));
        Enemy* e = kinds.back()->Instantiate<Enemy>(at);
        e->Activate(kinds.back().get(), 1, nullptr);
        crowd.push_back(e);
        return *e;
    }

    std::vector<glm::vec3> positions() {
        std::vector<glm::vec3> out;
        for (Enemy* e : crowd) out.push_back(e->GetPos());
        return out;
    }

    std::vector<Enemy*> crowd;

private:
    engine::Engine engine{11};
    engine::RenderWorld world;
    const engine::NavArena obstacles;
    engine::Physics physics;
    engine::ClipLibrary clips = engine::ClipLibrary::standard(false);
    std::vector<std::unique_ptr<EnemyCard>> kinds;
};

TEST_F(CrowdTest, ThousandsPressingOnTheSquadForAMinuteStandApartAndKeepOutOfTheObstacles) {
    PressingCrowd crowd(2000);
    int astray = 0;
    for (int step = 0; step < 3000; ++step) {
        crowd.steps(1);
        astray = std::max(astray, crowd.astray());
    }
    EXPECT_EQ(astray, 0) << "enemies in an obstacle or past the walls, at worst";
    EXPECT_GE(crowd.nearSquad().size(), 100u) << "the crowd has reached the squad";
    EXPECT_GE(testsupport::nearestNeighbourRatio(crowd.crowd, kNear), 0.9) << "the ones round the squad stand apart";
}

TEST_F(CrowdTest, TheSameSeedPlacesEveryOneOfACrowdAlike) {
    std::vector<glm::vec3> first;
    {
        PressingCrowd crowd(400);
        crowd.steps(500);
        first = crowd.positions();
    }
    testsupport::freshGameState();
    PressingCrowd crowd(400);
    crowd.steps(500);
    EXPECT_EQ(crowd.positions(), first);
}

TEST_F(CrowdTest, EnemiesHeadingSquareIntoAWideCrateWalkRoundItToTheSquad) {
    engine::NavArena ground;
    ground.ground.size = {40.0f, 40.0f};
    ground.settings.cellSize = 0.2f;
    ground.boxes.push_back({{8.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 8.0f}, 0.0f});  // its face square to the x axis
    PressingCrowd crowd(0, &ground);
    std::vector<Enemy*> behind;
    for (const float z : {0.0f, 0.6f, -0.6f}) behind.push_back(&crowd.add("Grunt", {12.0f, 0.0f, z}));
    crowd.steps(50 * 15);
    for (Enemy* e : behind)
        EXPECT_LT(glm::distance(e->GetPos(), SquadContainer::Pos), 3.0f) << "it went round the crate";
    EXPECT_EQ(crowd.astray(), 0);
}

}  // namespace
