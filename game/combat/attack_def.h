#pragma once
// One attack, from the attacker to whatever applies it. Copied whenever it is passed. Attacker
// and target read as absent once destroyed: an attack that lands later must check them.

#include <glm/vec3.hpp>

#include "game/combat/attackable_ref.h"

struct AttackDef {
    AttackableRef attacker;
    AttackableRef target;
    float damage = 0.0f;
    float accuracy = 0.0f;
    float radius = 0.0f;
    glm::vec3 startPos{0.0f};
    glm::vec3 targetPos{0.0f};

    // A direct strike: the target takes a copy of this attack at once; a target gone since
    // the strike was decided takes nothing.
    void DoAttack() const {
        if (IAttackable* victim = target.get()) victim->GetDamage(*this);
    }
};
