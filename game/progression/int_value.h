#pragma once
// IntValue: one tunable whole number as a data asset, the counterpart of FloatValue for numbers
// that must not have a fraction. It has its own resource folder, "IntValues", because every file
// of "Values" is read as a FloatValue. The game ships none yet; a component finds one with
// IntValue::Named (game/toolkit/named_assets.h).

#include "engine/assets/data_asset.h"
#include "game/toolkit/named_assets.h"

namespace engine {
class AssetReader;
}

class IntValue : public engine::DataAsset, public NamedAssets<IntValue> {
public:
    static constexpr const char* kFolder = "IntValues";
    static constexpr const char* kWhat = "whole-number value";

    int Value() const { return value; }

    void read(const engine::AssetReader& reader);

private:
    int value = 0;
};
