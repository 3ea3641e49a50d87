#pragma once
// The shotgunner's attack: a fan of five pellets, now and then six, each carrying the whole
// attack. Its spread grows with the accuracy value: a "steadier" shotgun throws a wider fan.

#include "game/squad/squad.h"

class Squad_Shotgun : public Squad {
public:
    void OnAttack(AttackDef attackDef) override;
};
