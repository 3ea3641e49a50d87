#pragma once
// How event payloads read in the trace: a component as its object's name and id, a data
// asset by name, a value record as an object of its fields, an array as an array.

#include <vector>

#include <nlohmann/json.hpp>

#include "game/combat/attack_def.h"
#include "game/progression/collectable_type.h"
#include "game/progression/upgrade_info.h"

namespace engine {
class Component;
class DataAsset;
}  // namespace engine

nlohmann::ordered_json traceValue(bool v);
nlohmann::ordered_json traceValue(int v);
nlohmann::ordered_json traceValue(float v);
nlohmann::ordered_json traceValue(CollectableType v);
nlohmann::ordered_json traceValue(const engine::Component* c);
nlohmann::ordered_json traceValue(const engine::DataAsset* a);
nlohmann::ordered_json traceValue(const AttackableRef& a);
nlohmann::ordered_json traceValue(const AttackDef& a);
nlohmann::ordered_json traceValue(const UpgradeInfo& u);
nlohmann::ordered_json traceValue(const std::vector<UpgradeInfo>& list);
