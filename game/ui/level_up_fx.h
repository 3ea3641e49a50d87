#pragma once
// LevelUpFX: a squad member's burst of sparks at each player level-up, the level's opening
// announcement included. It sits on the member's object or below it and plays the particle
// system of its own object when that member tells of the level-up.

#include "engine/core/component.h"

namespace engine {
class ParticleSystem;
}

class LevelUpFX : public engine::Component {
public:
    int burst = 40;  // sparks a level-up throws

    void onlevelUp();

protected:
    void onStart() override;

private:
    engine::ParticleSystem* particleSystem_ = nullptr;
};
