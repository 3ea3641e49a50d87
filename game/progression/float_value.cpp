/*
 * Reads the number from its data file and builds the error that rejects it.
 */
#include "game/progression/float_value.h"

#include <fmt/format.h>

#include "engine/assets/asset_error.h"
#include "engine/assets/asset_reader.h"
#include "engine/assets/resources.h"

void FloatValue::read(const engine::AssetReader& reader) { value = reader.getFloat("value"); }

void FloatValue::Refuse(const std::string& problem) const {
    // Rebuilds the path from the asset's name: "a" gives Values/a.json under the resource root.
    const std::string file = (engine::Resources::root() / kFolder / (name + ".json")).string();
    throw engine::AssetError(fmt::format("{}: field \"value\": {}", file, problem));
}
