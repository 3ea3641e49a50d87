#pragma once
// The bomber's attack: one bomb on an arc, landing within (1 - accuracy) of the target's feet
// and hurting everyone of the other side within 1.5 of where it lands.

#include "game/squad/squad.h"

class Squad_Bomber : public Squad {
public:
    void OnAttack(AttackDef attackDef) override;
};
