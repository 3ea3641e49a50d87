#pragma once
// The rifleman's attack: one bullet at the target's chest, scattered less the more accurate
// the member is.

#include "game/squad/squad.h"

class Squad_Rifleman : public Squad {
public:
    void OnAttack(AttackDef attackDef) override;
};
