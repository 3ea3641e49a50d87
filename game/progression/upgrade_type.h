#pragma once
// The kinds of stat upgrade. The value is stored as a 32-bit integer and is also the index of the
// catalogue's by-kind table.

#include <cstdint>

#include "game/core/enum_names.h"

enum class UpgradeType : std::int32_t {
    Health = 0,
    MovementSpeed = 1,
    AttackDistance = 2,
    AttackInterval = 3,
    Accuracy = 4,
    HPRegeneration = 5,
    Damage = 6,
    PiercingAmmoCount = 7,
    AmmoCount = 8,
    ReloadSpeed = 9,
};

inline constexpr int kUpgradeTypeCount = 10;

// Spelled as the enumeration spells them, as data files write them.
inline constexpr EnumNames<UpgradeType, kUpgradeTypeCount> kUpgradeTypeNames{{
    "Health", "MovementSpeed", "AttackDistance", "AttackInterval", "Accuracy",
    "HPRegeneration", "Damage", "PiercingAmmoCount", "AmmoCount", "ReloadSpeed",
}};
