#pragma once
// The squad and its enemies in a tiny arena: a physics world for the members' target searches
// and the bombs' blasts, a rifleman card read from the test's own folder (the squad container
// builds its per-kind stats from the catalogue), a container that makes members of it, enemies
// and a boss built as their templates build them, and the pause flag set as the game sets it.
//
// Fighters carry no navigation agent, so every step they take is a plain offset and they stand
// exactly where the test puts them; the test keeps their hit capsules apart, so their bodies
// never push one another.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/vec3.hpp>

#include "engine/assets/template.h"
#include "engine/core/time.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/body.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "game/combat/boss.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_card.h"
#include "game/combat/projectile.h"
#include "game/combat/tags.h"
#include "game/core/event_manager.h"
#include "game/core/game_layers.h"
#include "game/core/game_manager.h"
#include "game/squad/squad.h"
#include "game/squad/squad_card.h"
#include "game/squad/squad_container.h"
#include "tests/game/combat/combat_fixture.h"
#include "tests/game/combat/fight_fixture.h"
#include "tests/support/resource_root.h"
#include "tests/support/temp_dir.h"

namespace arenatest {

// A member that keeps the attacks it casts instead of firing them.
class RecordingSquad : public Squad {
public:
    std::vector<AttackDef> cast;
    void OnAttack(AttackDef attackDef) override { cast.push_back(attackDef); }
};

// The stats of the test's rifleman card, as its file gives them.
struct MemberStats {
    float maxHP = 100.0f;
    float attackDistance = 0.0f;  // 0: a member finds no one and fights only when a test says so
    float attackInterval = 1.0f;
    float movementSpeed = 4.0f;
};

class ArenaTest : public fighttest::FightTest {
protected:
    static constexpr const char* kMember = "ArenaTest/Member";
    static constexpr const char* kBomb = "ArenaTest/Bomb";
    static constexpr const char* kCircle = "CircleIndicator";

    ArenaTest() {
        engine.addSystem(physics);
        GameLayers::define(physics);
        engine::Templates::add(kMember, [](engine::SceneObject& root) {
            asFighter(root);
            engine::SceneObject& chest = root.createChild("Chest");
            chest.transform().setLocalPosition({0.0f, 1.2f, 0.0f});
            root.addComponent<RecordingSquad>().aimPos = chest;
        });
        engine::Templates::add(kBomb, [](engine::SceneObject& root) {
            Projectile& p = root.addComponent<Projectile>();
            p.mainMesh = root.createChild("Mesh");
            p.hit = root.createChild("Hit");
        });
        engine::Templates::add(kCircle, [](engine::SceneObject&) {});
        // Looked up once per program run: forget one an earlier test's templates gave.
        Boss::redDamageAreaIndicator = nullptr;
        SquadCard::ForgetCatalogue();
        std::filesystem::create_directories(folder / "SquadCards");
        make("GameManager").addComponent<GameManager>();
        frame();  // the game manager hears pauses from its first frame on
        pause(false);  // in play, whatever pause a level before this one left
    }
    ~ArenaTest() override {
        pause(false);
        EventManager::onHeroSpawned.clear();
        EventManager::onSquadDie.clear();
        EventManager::onPlayerLevelUp.clear();
        EventManager::onEnemyDie.clear();
        EventManager::onBossSpawned.clear();
        EventManager::onUpgradeRequest.clear();
        EventManager::onUpgradeSelected.clear();
        EventManager::onNewSquadSelected.clear();
        SquadCard::ForgetCatalogue();
        SquadContainer::instance = {};
        Boss::redDamageAreaIndicator = nullptr;
    }

    void pause(bool paused) { EventManager::Fire_onPause(paused); }
    // One frame holding exactly one physics step.
    void step() { frame(engine::Time::kFixedStep); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }

    // The squad, started: its first member made from a rifleman card of `stats`, at the
    // container's centre.
    SquadContainer& squad(const MemberStats& stats = {}) {
        std::ofstream(folder / "SquadCards" / "Rifleman.json") << fmt::format(
            R"({{"stats": {{"MaxHP": {}, "Damage": 10, "DamageRadius": 0, "MovementSpeed": {}, "AttackDistance": {},
                           "AttackInterval": {}, "Accuracy": 0.5}},
                "prefab": "{}", "projectileSpeed": 20, "heroType": "Rifleman", "title": "Rifleman",
                "description": "d", "icon": "Icon/Crosshair"}})",
            stats.maxHP, stats.movementSpeed, 1.0f, stats.attackInterval, kMember);
        engine::SceneObject& o = make("SquadContainer");
        SquadContainer& container = o.addComponent<SquadContainer>();
        container.mainHero = card();
        // A card needs some reach; a member that must not fight on its own is given none here.
        container.GetStatsByType(SquadType::Rifleman)->AttackDistance = stats.attackDistance;
        frame();
        member(0).transform().setLocalPosition(glm::vec3(0.0f));
        return container;
    }
    static SquadCard* card() { return SquadCard::GetByType(SquadType::Rifleman); }
    static RecordingSquad& member(std::size_t i) {
        return *static_cast<RecordingSquad*>(SquadContainer::instance->squadsList.at(i));
    }
    // Another member, standing at `at` relative to the container's centre.
    RecordingSquad& join(glm::vec3 at) {
        SquadContainer& container = *SquadContainer::instance;
        container.onNewSquadSelected(card());
        RecordingSquad& m = member(container.squadsList.size() - 1);
        m.transform().setLocalPosition(at);
        return m;
    }

    // An opponent of the squad that only takes hits.
    combattest::Fighter& foe(glm::vec3 at, float hp = 50.0f) {
        engine::SceneObject& o = make("Foe");
        asFighter(o);
        o.transform().setPosition(at);
        combattest::Fighter& f = o.addComponent<combattest::Fighter>();
        foeStats.push_back(std::make_unique<AgentStats>());
        foeStats.back()->MaxHP = hp;
        f.Prepare(nullptr, foeStats.back().get(), Team::Enemy);
        return f;
    }

    // An enemy card: the test sets its stats.
    static EnemyCard enemyCard(float attackDistance, float attackInterval, float movementSpeed = 3.0f) {
        EnemyCard c;
        c.stats.MaxHP = 30.0f;
        c.stats.Damage = 7.0f;
        c.stats.AttackDistance = attackDistance;
        c.stats.AttackInterval = attackInterval;
        c.stats.MovementSpeed = movementSpeed;
        return c;
    }
    // An enemy (or a boss) at `at`, facing +z, activated with `c` at power 1 as the chapter does.
    template <class Kind = Enemy>
    Kind& enemy(const EnemyCard& c, glm::vec3 at) {
        engine::SceneObject& o = make("Enemy");
        asFighter(o);
        o.transform().setPosition(at);
        Kind& e = o.addComponent<Kind>();
        e.Activate(&c, 1, nullptr);
        return e;
    }

    engine::Physics physics;
    testsupport::TempDir folder{"ringsquad-arena"};
    testsupport::ScopedResourceRoot root{folder.path()};
    std::vector<std::unique_ptr<AgentStats>> foeStats;

private:
    // What every fighter's template gives its root: a body and the tagged and layered hit capsule.
    static void asFighter(engine::SceneObject& o) {
        o.addComponent<engine::Body>();
        o.setTag(Tags::Attackable);
        o.setLayer(engine::Layers::nameToLayer(Tags::Attackable));
        o.addComponent<engine::CapsuleCollider>().setRadius(0.4f);
    }
};

}  // namespace arenatest
