/*
 * Turns authored colour strings into materials. The single and list readers pass each string
 * through one shared check, so both refuse the same input; list entries also carry their
 * zero-based index into the error message.
 */
#include "game/toolkit/hex_materials.h"

#include <optional>

#include <fmt/format.h>

#include "engine/assets/asset_reader.h"
#include "engine/ui/rich_text.h"

namespace {

// `what` says which entry it was ("entry 2 is "), if one of a list.
std::shared_ptr<engine::Material> hexMaterial(const engine::AssetReader& reader, const std::string& field,
                                              const std::string& what, const std::string& hex, engine::Shader shader) {
    // The length and '#' tests run before parseColor, so "#FFF" (4 characters) or a colour name is
    // refused whatever the parser accepts.
    const std::optional<glm::vec4> color = hex.size() == 7 && hex[0] == '#' ? engine::parseColor(hex) : std::nullopt;
    // Relies on fail() not returning, since the next line dereferences the optional.
    if (!color) reader.fail(field, fmt::format("{}\"{}\", not a #RRGGBB colour", what, hex));
    return engine::Material::create(shader, *color);
}

}  // namespace

std::shared_ptr<engine::Material> readHexMaterial(const engine::AssetReader& reader, const std::string& field,
                                                  engine::Shader shader) {
    return hexMaterial(reader, field, "", reader.getString(field), shader);
}

std::vector<std::shared_ptr<engine::Material>> readHexMaterials(const engine::AssetReader& reader, const std::string& field,
                                                                engine::Shader shader) {
    std::vector<std::shared_ptr<engine::Material>> materials;
    if (!reader.has(field)) return materials;
    const std::vector<std::string> colors = reader.getStrings(field);
    // With "red" as the third colour the message reads: entry 2 is "red", not a #RRGGBB colour.
    for (std::size_t i = 0; i < colors.size(); ++i)
        materials.push_back(hexMaterial(reader, field, fmt::format("entry {} is ", i), colors[i], shader));
    return materials;
}
