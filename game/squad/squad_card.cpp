/*
 * Checks a member kind's data as it is read and turns the card into live members. Making one is
 * two steps, copying the template and then activating the copy, so a caller gets a member already
 * in the squad.
 */
#include "game/squad/squad_card.h"

#include <fmt/format.h>

#include "engine/assets/asset_error.h"
#include "engine/assets/asset_reader.h"
#include "engine/assets/resources.h"
#include "game/squad/squad.h"
#include "game/toolkit/sprite_field.h"

void SquadCard::read(const engine::AssetReader& reader) {
    // The base part must be read first: the projectileSpeed tested below is its field.
    AgentCard::read(reader);
    heroType = kSquadTypeNames.read(reader, "heroType");
    // These two values only aim upgrades; no member is of either kind.
    if (heroType == SquadType::None || heroType == SquadType::All)
        reader.fail("heroType", "must be a member kind: Rifleman, Bomber or Shotgun");
    // Every member shoots: a bullet that never moves would never land.
    if (projectileSpeed <= 0.0f) reader.fail("projectileSpeed", "must be more than 0 for a squad member");
    title = reader.getString("title");
    description = reader.getString("description");
    icon = readSpriteName(reader, "icon");
}

Squad* SquadCard::Instantiate(const glm::vec3& pos, SquadContainer* container, engine::SceneObject* parent) {
    Squad* member = AgentCard::Instantiate<Squad>(pos, parent);
    return member ? &member->Activate(this, container) : nullptr;
}

// The lookup loads the whole catalogue if needed, so an unreadable card of another kind also
// surfaces here.
SquadCard& SquadCard::FirstMember() {
    SquadCard* card = GetByType(SquadType::Rifleman);
    if (!card)
        throw engine::AssetError(fmt::format(
            "{}: no squad card of kind Rifleman (\"heroType\": \"Rifleman\"), the squad's first member",
            (engine::Resources::root() / kFolder).string()));
    return *card;
}
