#pragma once
// The base of every fighter: squad members, enemies and the boss.

#include "engine/core/component.h"

class Agent : public engine::Component {};
