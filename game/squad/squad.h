#pragma once
// One member of the player's squad.

#include "game/combat/agent.h"

class Squad : public Agent {};
