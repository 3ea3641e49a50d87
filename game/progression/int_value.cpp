/*
 * Loads the whole number from the "value" field.
 */
#include "game/progression/int_value.h"

#include "engine/assets/asset_reader.h"

void IntValue::read(const engine::AssetReader& reader) { value = reader.getInt("value"); }
