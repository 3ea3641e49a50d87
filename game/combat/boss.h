#pragma once
// The enemy that ends a chapter.

#include "game/combat/enemy.h"

class Boss : public Enemy {};
