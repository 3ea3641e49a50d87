#pragma once
// The kinds of pickup a flying pickup credits on arrival. Only Exp is credited (by the player
// level manager); nothing in the game reacts to Money.

enum class CollectableType : int { Exp = 0, Money = 1 };
