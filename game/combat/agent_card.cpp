/*
 * Fills a fighter card from its data file, resolving template names to pointers and refusing bad
 * values through the reader, which is given the field at fault.
 */
#include "game/combat/agent_card.h"

#include <fmt/format.h>

#include "engine/assets/asset_reader.h"
#include "engine/assets/template.h"

namespace {

const engine::Template* templateNamed(const engine::AssetReader& reader, const char* field) {
    const std::string name = reader.getString(field);
    const engine::Template* found = engine::Templates::find(name);
    if (!found) reader.fail(field, fmt::format("there is no template called \"{}\"", name));
    return found;
}

float notNegative(const engine::AssetReader& reader, const char* field) {
    // The default of 0 passes the check below, while -0.5 is refused.
    const float value = reader.getFloat(field, 0.0f);
    if (value < 0.0f) reader.fail(field, fmt::format("must be at least 0, not {}", value));
    return value;
}

}  // namespace

void AgentCard::read(const engine::AssetReader& reader) {
    stats.read(reader.getObject("stats"));
    prefab = templateNamed(reader, "prefab");
    isRanged = reader.getBool("isRanged", false);
    // Asking has() first keeps a card without a projectile from failing the template lookup; a
    // name that is present must still resolve.
    projectilePrefab = reader.has("projectilePrefab") ? templateNamed(reader, "projectilePrefab") : nullptr;
    projectileSpeed = notNegative(reader, "projectileSpeed");
    projectileArcYMag = notNegative(reader, "projectileArcYMag");
}
