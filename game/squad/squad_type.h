#pragma once
// The kinds of squad member, and the two words an upgrade uses to aim at the squad: `None` (the
// squad's shared stats) and `All` (any member, whatever its kind).

#include <cstdint>

#include "game/core/enum_names.h"

enum class SquadType : std::int32_t {
    None = 0,
    All = 1,
    Rifleman = 2,
    Bomber = 3,
    Shotgun = 4,
};

inline constexpr int kSquadTypeCount = 5;

// Spelled as the enumeration spells them, as data files write them.
inline constexpr EnumNames<SquadType, kSquadTypeCount> kSquadTypeNames{{"None", "All", "Rifleman", "Bomber", "Shotgun"}};
