#pragma once
// FloatValue: one tunable number as a data asset, so designers set the game's numbers (wave size
// and interval, growth, kill target scale, experience per enemy, recruit interval) in files of
// the "Values" resource folder, one number a file, named after what it tunes.

#include <string>

#include "engine/assets/data_asset.h"

namespace engine {
class AssetReader;
}

class FloatValue : public engine::DataAsset {
public:
    float Value() const { return value; }

    void read(const engine::AssetReader& reader);

    // The value of that name; the folder is read once per program run. A name with no file is
    // an AssetError naming the folder and the name: a component cannot run without its number.
    static const FloatValue& Named(const std::string& name);
    // Drops what was read, so the next call reads the folder again: for tests.
    static void ForgetCatalogue();

private:
    float value = 0.0f;
};
