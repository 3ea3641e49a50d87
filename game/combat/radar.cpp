/*
 * Finds opponents for one fighter in two independent ways. Trigger enter and exit maintain a list,
 * from which GetRandom draws, while GetNearest ignores that list and asks physics afresh. Both
 * turn a hit collider into its fighter through Agent::attackableOf and compare it with the owner's
 * team at that moment. Prepare must come before the other calls, since it stores the owner,
 * transform, mask and buffer they use.
 */
#include "game/combat/radar.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "game/combat/agent.h"
#include "game/combat/i_attackable.h"
#include "game/combat/tags.h"
#include "game/core/game_layers.h"

namespace {
constexpr float kAwayBelow = 20.0f;  // how far a dead fighter's radar is moved down
constexpr std::size_t kFirstQuerySize = 64;
}  // namespace

Radar* Radar::Spawn(engine::SceneObject& parent, IAttackable* attachedAgent, int team, float radius) {
    engine::SceneObject& o = parent.createChild("Radar");
    // On the radars' layer, which meets only hit capsules: a crowd of radars never meets itself.
    o.setLayer(engine::Layers::nameToLayer(GameLayers::Radar));
    engine::Transform& t = o.transform();
    t.setLocalPosition(glm::vec3(0.0f));
    t.setLocalScale(glm::vec3(1.0f));
    t.setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Radar& radar = o.addComponent<Radar>();
    radar.Prepare(attachedAgent, team, radius);
    return &radar;
}

void Radar::Prepare(IAttackable* agent, int team, float radius) {
    // A plain pointer used later without a check, so the owner must outlive the radar's use.
    attachedAgent = agent;
    team_ = team;
    radius_ = radius;
    sphereCollider = &object().addComponent<engine::SphereCollider>();
    sphereCollider->setRadius(radius);
    sphereCollider->setTrigger(true);
    layerMask = engine::Layers::mask(Tags::Attackable);
    mT = &transform();
    found_.resize(kFirstQuerySize);
}

// Lowering is relative and returning is absolute: two false calls in a row leave the radar 40
// units down, and one true call brings it back from any depth.
void Radar::SetEnable(bool state) {
    if (state) mT->setLocalPosition(glm::vec3(0.0f));
    else mT->setLocalPosition(mT->localPosition() - glm::vec3(0.0f, kAwayBelow, 0.0f));
}

IAttackable* Radar::opponentOf(engine::Collider& other) const {
    const engine::SceneObject& o = other.object();
    if (o.tag() != Tags::Attackable) return nullptr;
    IAttackable* opponent = Agent::attackableOf(other);
    if (!opponent || opponent->GetTeam() == attachedAgent->GetTeam()) return nullptr;
    return opponent;
}

void Radar::onTriggerEnter(engine::Collider& other) {
    IAttackable* opponent = opponentOf(other);
    if (!opponent) return;
    const AttackableRef ref = AttackableRef::of(opponent);
    // A fighter already listed, such as one entering with a second hit collider, is not added
    // again, yet the event below is still raised for it.
    if (std::find(triggerList.begin(), triggerList.end(), ref) == triggerList.end()) triggerList.push_back(ref);
    onRadarEnter.raise(opponent);
}

void Radar::onTriggerExit(engine::Collider& other) {
    IAttackable* opponent = opponentOf(other);
    if (!opponent) return;
    std::erase(triggerList, AttackableRef::of(opponent));
    if (triggerList.empty()) onRadarEmpty.raise();
}

// Empties the list without raising onRadarEmpty, so listeners hear nothing of it.
void Radar::onDisable() { triggerList.clear(); }

IAttackable* Radar::GetNearest(float radius) {
    // The search is centred on the radar but distances are measured from the fighter, so after
    // SetEnable(false) it covers the space around the lowered point.
    const glm::vec3 centre = mT->position();
    std::size_t count = engine::Physics::overlapSphere(centre, radius, layerMask, true, found_);
    // A crowd larger than any before: the buffer grows once, and the query is asked again.
    if (count > found_.size()) {
        found_.resize(count);
        count = engine::Physics::overlapSphere(centre, radius, layerMask, true, found_);
    }
    const glm::vec3 from = attachedAgent->GetPos();
    const int ownTeam = attachedAgent->GetTeam();
    IAttackable* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (std::size_t i = 0; i < std::min(count, found_.size()); ++i) {
        IAttackable* candidate = Agent::attackableOf(*found_[i]);
        // The team test also rules out the owner itself.
        if (!candidate || candidate->GetTeam() == ownTeam || candidate->IsDeath()) continue;
        const glm::vec3 d = candidate->GetPos() - from;
        // Squared distances rank the same without a root: opponents 3 and 4 units away compare as
        // 9 and 16.
        const float distance = glm::dot(d, d);
        if (!nearest || distance < nearestDistance) {
            nearest = candidate;
            nearestDistance = distance;
        }
    }
    return nearest;
}

IAttackable* Radar::GetRandom() const {
    if (triggerList.empty()) return nullptr;
    // The upper bound is exclusive: three entries give index 0, 1 or 2. An entry whose fighter has
    // been destroyed yields nullptr, so callers must check the result even when TriggerCount is
    // above zero.
    return triggerList[static_cast<std::size_t>(engine::Engine::get().random().range(0, static_cast<int>(triggerList.size())))].get();
}
