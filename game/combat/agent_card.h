#pragma once
// Data asset of one fighter kind.

#include "game/toolkit/nimbo_sco.h"

class AgentCard : public NimboSCO {};
