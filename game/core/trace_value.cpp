/*
 * Turns event payloads into JSON for the trace, with one overload per payload type. Records and
 * lists are built from the simpler overloads, so a null or dead object reads as null at any depth.
 */
#include "game/core/trace_value.h"

#include "engine/assets/data_asset.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/combat/i_attackable.h"
#include "game/progression/upgrade.h"
#include "game/squad/squad_card.h"

using json = nlohmann::ordered_json;

json traceValue(bool v) { return v; }
json traceValue(int v) { return v; }
json traceValue(float v) { return v; }
// Written as the enumerator's number, not its name.
json traceValue(CollectableType v) { return static_cast<int>(v); }

json traceValue(const engine::Component* c) {
    // Checked before the object's name and id are read.
    if (!c || !c->isAlive()) return nullptr;
    return {{"obj", c->object().name()}, {"id", c->object().id()}};
}

json traceValue(const engine::DataAsset* a) {
    if (!a) return nullptr;
    // The double braces make an object with one field; single braces would make an array of two
    // strings.
    return {{"asset", a->name}};
}

json traceValue(const AttackableRef& a) { return traceValue(a.component()); }

static json vec3(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }

json traceValue(const AttackDef& a) {
    return {{"attacker", traceValue(a.attacker)}, {"target", traceValue(a.target)},  {"damage", a.damage},
            {"accuracy", a.accuracy},             {"radius", a.radius},              {"startPos", vec3(a.startPos)},
            {"targetPos", vec3(a.targetPos)}};
}

json traceValue(const UpgradeInfo& u) {
    // Either pointer may be null and then reads as null.
    return {{"upgrade", traceValue(static_cast<const engine::DataAsset*>(u.upgrade))},
            {"heroCard", traceValue(static_cast<const engine::DataAsset*>(u.heroCard))},
            {"description", u.description},
            {"level", u.level}};
}

json traceValue(const std::vector<UpgradeInfo>& list) {
    // Starts as an array, so an empty list reads as [] and not as null.
    json out = json::array();
    for (const UpgradeInfo& u : list) out.push_back(traceValue(u));
    return out;
}
