#pragma once
// Fighters in a tiny physics world, built as their templates build them: tagged and layered
// "Attackable", a capsule hit volume on a body, prepared with their hit points and side.

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/layers.h"
#include "game/combat/agent.h"
#include "game/combat/agent_stats.h"
#include "game/combat/tags.h"
#include "game/core/event_manager.h"
#include "game/core/game_layers.h"
#include "tests/engine/physics/physics_fixture.h"

namespace combattest {

class Fighter : public Agent {
public:
    int hits = 0;
    void GetDamage(AttackDef attackDef) override {
        ++hits;
        Agent::GetDamage(attackDef);
    }
};

class CombatTest : public physicstest::PhysicsTest {
protected:
    CombatTest() { GameLayers::define(physics); }
    ~CombatTest() override { EventManager::onPause.clear(); }

    Fighter& fighter(const std::string& name, Team team, glm::vec3 at, float hp = 10.0f) {
        engine::SceneObject& o = make(name);
        o.setTag(Tags::Attackable);
        o.setLayer(engine::Layers::nameToLayer(Tags::Attackable));
        o.transform().setPosition(at);
        o.addComponent<engine::Body>();
        o.addComponent<engine::CapsuleCollider>().setRadius(0.4f);
        Fighter& f = o.addComponent<Fighter>();
        stats_.push_back(std::make_unique<AgentStats>());
        stats_.back()->MaxHP = hp;
        f.Prepare(nullptr, stats_.back().get(), team);
        return f;
    }
    static AttackDef attackBy(Fighter* attacker, float damage, float radius = 0.0f) {
        AttackDef a;
        a.attacker = attacker;
        a.damage = damage;
        a.radius = radius;
        return a;
    }

private:
    std::vector<std::unique_ptr<AgentStats>> stats_;
};

}  // namespace combattest
