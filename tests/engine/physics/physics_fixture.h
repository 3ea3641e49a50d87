#pragma once
// Test helpers for the physics world: the engine fixture with a Physics registered, a
// component that writes every trigger notice it hears into a journal ("Hero enter Enemy"),
// and makers for the objects the game builds (fighters, radars, bullets).

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/body.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/engine_fixture.h"

namespace physicstest {

using Journal = std::vector<std::string>;

class Listener : public engine::Component {
public:
    using Action = std::function<void(Listener&, engine::Collider&)>;

    Listener(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

    Action onEnterDo;

protected:
    void onTriggerEnter(engine::Collider& other) override {
        journal_.push_back(label_ + " enter " + other.object().name());
        if (Action a = onEnterDo) a(*this, other);
    }
    void onTriggerExit(engine::Collider& other) override {
        journal_.push_back(label_ + " exit " + other.object().name());
    }

private:
    Journal& journal_;
    std::string label_;
};

class PhysicsTest : public testsupport::EngineTest {
protected:
    Journal journal;
    engine::Physics physics;

    PhysicsTest() { engine.addSystem(physics); }

    // One frame that holds exactly one fixed step.
    void step() { frame(engine::Time::kFixedStep); }

    Listener& listen(engine::SceneObject& o, std::string label) {
        return o.addComponent<Listener>(journal, std::move(label));
    }
    Listener& listen(engine::SceneObject& o) { return listen(o, o.name()); }

    engine::SceneObject& at(std::string name, const glm::vec3& pos) {
        engine::SceneObject& o = make(std::move(name));
        o.transform().setPosition(pos);
        return o;
    }
    // A fighter as the game builds one: a body and a solid capsule standing on its position.
    engine::SceneObject& fighter(std::string name, const glm::vec3& pos) {
        engine::SceneObject& o = at(std::move(name), pos);
        o.addComponent<engine::Body>();
        o.addComponent<engine::CapsuleCollider>().setCentre({0.0f, 1.0f, 0.0f});
        return o;
    }
    // A trigger sphere on a child object of `parent`, the way a radar sits on its fighter.
    engine::SceneObject& radar(engine::SceneObject& parent, float radius) {
        engine::SceneObject& o = parent.createChild("Radar");
        auto& s = o.addComponent<engine::SphereCollider>();
        s.setRadius(radius);
        s.setTrigger(true);
        return o;
    }
    engine::SceneObject& bullet(std::string name, const glm::vec3& pos, const glm::vec3& velocity) {
        engine::SceneObject& o = at(std::move(name), pos);
        o.addComponent<engine::Body>().setVelocity(velocity);
        auto& s = o.addComponent<engine::SphereCollider>();
        s.setRadius(0.1f);
        s.setTrigger(true);
        return o;
    }
    Journal take() { return std::exchange(journal, {}); }
};

}  // namespace physicstest
