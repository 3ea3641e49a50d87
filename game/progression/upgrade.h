#pragma once
// Data asset of one kind of stat upgrade.

#include "game/toolkit/nimbo_sco.h"

class Upgrade : public NimboSCO {};
