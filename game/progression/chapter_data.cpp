#include "game/progression/chapter_data.h"

#include <string>

#include <fmt/format.h>

#include "engine/assets/asset_error.h"
#include "engine/assets/asset_reader.h"
#include "engine/assets/resources.h"
#include "engine/render/material.h"
#include "game/combat/enemy_card.h"
#include "game/toolkit/hex_materials.h"

namespace {

// The card called `name`, or the AssetError about `field` of this chapter: the chapter file is
// where the typo is, not the cards' folder. `what` says which entry it was ("entry 2 is "), if
// one of a list.
const EnemyCard* enemyCardNamed(const engine::AssetReader& reader, const std::string& field, const std::string& what,
                                const std::string& name) {
    const EnemyCard* card = EnemyCard::Find(name);
    if (!card)
        reader.fail(field, fmt::format("{}\"{}\", but there is no enemy card of that name (expected {}/{}.json)", what, name,
                                       EnemyCard::kFolder, name));
    return card;
}

}  // namespace

const std::vector<std::unique_ptr<ChapterData>>& ChapterData::GetAll() {
    const auto& all = All();
    if (all.empty())
        throw engine::AssetError(fmt::format("{}: no chapter at all; the game needs at least one to play",
                                             (engine::Resources::root() / kFolder).string()));
    return all;
}

void ChapterData::read(const engine::AssetReader& reader) {
    groundMat = readHexMaterial(reader, "groundMat", engine::Shader::Ground);
    const std::vector<std::string> names = reader.getStrings("enemies");
    if (names.empty()) reader.fail("enemies", "is empty; a chapter needs at least one kind of enemy for its waves");
    for (std::size_t i = 0; i < names.size(); ++i)
        enemies.push_back(enemyCardNamed(reader, "enemies", fmt::format("entry {} is ", i), names[i]));
    materials = readHexMaterials(reader, "materials", engine::Shader::Lit);
    boss = enemyCardNamed(reader, "boss", "", reader.getString("boss"));
}
