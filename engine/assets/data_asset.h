#pragma once
// Base of every authored data asset: a named, read-only record loaded from the resource folder.

#include <string>

#include "engine/core/object.h"

namespace engine {

class DataAsset : public Object {
public:
    DataAsset() = default;
    DataAsset(const DataAsset&) = default;
    DataAsset& operator=(const DataAsset&) = default;
    ~DataAsset() override = default;

    std::string name;

    // Destroying an asset makes every Ref to it read as absent.
    void destroy() { markDestroyed(); }
};

}  // namespace engine
