#pragma once
// Common base of the game's own data assets.

#include "engine/assets/data_asset.h"

class NimboSCO : public engine::DataAsset {};
