#pragma once
// Data asset of one squad member kind.

#include "game/combat/agent_card.h"

class SquadCard : public AgentCard {};
