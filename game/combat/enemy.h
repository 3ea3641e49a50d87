#pragma once
// A fighter of the enemy team.

#include "game/combat/agent.h"

class Enemy : public Agent {};
