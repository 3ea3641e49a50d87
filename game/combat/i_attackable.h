#pragma once
// Anything that can be attacked: how attacks, projectiles and target searches see a fighter.

#include <glm/vec3.hpp>

struct AttackDef;

class IAttackable {
public:
    virtual void GetDamage(AttackDef attackDef) = 0;
    virtual int GetTeam() = 0;
    virtual glm::vec3 GetPos() = 0;
    virtual glm::vec3 GetAimPos() = 0;
    virtual bool IsDeath() = 0;

protected:
    ~IAttackable() = default;
};
