/*
 * Fills an upgrade from its data file, checking type and hero names against name tables.
 */
#include "game/progression/upgrade.h"

#include <fmt/format.h>

#include "engine/assets/asset_reader.h"
#include "game/toolkit/sprite_field.h"

void Upgrade::read(const engine::AssetReader& reader) {
    upgradeType = kUpgradeTypeNames.read(reader, "upgradeType");
    title = reader.getString("title", "");
    upgradeDifference = reader.getFloat("upgradeDifference");
    upgradeIcon = readSpriteName(reader, "upgradeIcon");
    const std::vector<std::string> heroes = reader.getStrings("effectingHeroes");
    // Cleared so that reading again replaces the heroes. Each name is checked under its own
    // position, the second as effectingHeroes[1].
    effectingHeroes.clear();
    for (std::size_t i = 0; i < heroes.size(); ++i)
        effectingHeroes.push_back(kSquadTypeNames.check(reader, fmt::format("effectingHeroes[{}]", i), heroes[i]));
}
