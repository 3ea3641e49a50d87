#include "game/progression/float_value.h"

#include "engine/assets/asset_reader.h"

void FloatValue::read(const engine::AssetReader& reader) { value = reader.getFloat("value"); }
