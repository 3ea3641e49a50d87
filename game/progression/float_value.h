#pragma once
// FloatValue: one tunable number as a data asset, so designers set the game's numbers (wave size
// and interval, growth, kill target scale, experience per enemy, recruit interval) in files of
// the "Values" resource folder, one number a file, named after what it tunes. A component finds
// its number with FloatValue::Named (game/toolkit/named_assets.h).

#include <string>

#include "engine/assets/data_asset.h"
#include "game/toolkit/named_assets.h"

namespace engine {
class AssetReader;
}

class FloatValue : public engine::DataAsset, public NamedAssets<FloatValue> {
public:
    static constexpr const char* kFolder = "Values";
    static constexpr const char* kWhat = "value";

    float Value() const { return value; }

    // Stops the load with the one message a broken file gives, naming this value's file and its
    // field: for a component that cannot run on the number it was given.
    [[noreturn]] void Refuse(const std::string& problem) const;

    void read(const engine::AssetReader& reader);

private:
    float value = 0.0f;
};
