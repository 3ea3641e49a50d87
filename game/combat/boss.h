#pragma once
// Boss: the enemy that ends a chapter. It enters once per level at the kill target and either
// strikes like an enemy with a longer wind-up or, if its card is ranged, lobs a bomb 2 units
// behind the leading member after marking the ground with the "CircleIndicator" warning
// circle, sized to the bomb's reach. Its health bar comes with it; its death wins the level and,
// a second later, pauses the game.

#include "game/combat/enemy.h"

namespace engine {
class Template;
}

class Boss : public Enemy {
public:
    // The warning circle's template, looked up on the first ranged attack and kept for the
    // program's run.
    inline static const engine::Template* redDamageAreaIndicator = nullptr;

    void Attack() override;
    void DieOps() override;

protected:
    void onStart() override;
};
