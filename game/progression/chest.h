#pragma once
// A pickup that opens when the squad touches it.

#include "game/progression/collectable.h"

class Chest : public Collectable {};
