#pragma once
// The error a navigation mesh build reports when the authored arena cannot give one (no
// ground, a size that is not a positive number, nothing left to walk on). It is an AssetError:
// the arena is authored data like any asset, so the program's top level prints its one
// message and exits with the asset-error code.

#include "engine/assets/asset_error.h"

namespace engine {

class NavMeshError : public AssetError {
public:
    using AssetError::AssetError;
};

}  // namespace engine
