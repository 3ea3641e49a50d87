#pragma once
// The side a fighter fights on; fighters and radars keep it as a plain int.

enum class Team : int {
    Player = 0,
    Enemy = 1,
};
