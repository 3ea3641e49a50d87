#pragma once
// One attack, from the attacker to whatever applies it. Copied whenever it is passed.

#include <glm/vec3.hpp>

class IAttackable;

struct AttackDef {
    IAttackable* attacker = nullptr;
    IAttackable* target = nullptr;
    float damage = 0.0f;
    float accuracy = 0.0f;
    float radius = 0.0f;
    glm::vec3 startPos{0.0f};
    glm::vec3 targetPos{0.0f};
};
