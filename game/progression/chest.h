#pragma once
// Chest: a pickup that only announces itself. Taken, it raises onChestOpen with itself; it
// neither flies nor hides nor deactivates, and carries no reward. Nothing in the game makes
// chests or hears onChestOpen: one placed in a scene by its author lands, spins and sounds like
// any pickup.

#include "game/progression/collectable.h"

class Chest : public Collectable {
protected:
    void OnTrigger(engine::Transform& otherT) override;
};
