#include "game/combat/enemy_card.h"

#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/assets/asset_reader.h"
#include "engine/render/material.h"
#include "engine/ui/rich_text.h"

void EnemyCard::read(const engine::AssetReader& reader) {
    AgentCard::read(reader);
    if (!reader.has("materials")) return;
    const std::vector<std::string> colors = reader.getStrings("materials");
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const std::string& hex = colors[i];
        // Only the plain six digits: a tint is opaque, and a colour name would hide a typo'd code.
        const std::optional<glm::vec4> color =
            hex.size() == 7 && hex[0] == '#' ? engine::parseColor(hex) : std::nullopt;
        if (!color) reader.fail("materials", fmt::format("entry {} is \"{}\", not a #RRGGBB colour", i, hex));
        materials.push_back(engine::Material::create(engine::Shader::Lit, *color));
    }
}
