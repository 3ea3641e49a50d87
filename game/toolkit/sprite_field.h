#pragma once
// The name of a built-in sprite a data file gives in `field`; a name no sprite has is the
// file's error, with the names it could have meant.

#include <string>

#include "engine/assets/asset_reader.h"
#include "engine/ui/sprite_mask.h"

inline std::string readSpriteName(const engine::AssetReader& reader, const std::string& field) {
    std::string name = reader.getString(field);
    if (const std::string problem = engine::unknownSpriteProblem(name); !problem.empty()) reader.fail(field, problem);
    return name;
}
