#pragma once
// DuelDriver: the duel debug scene's referee. It fills the squad (two members of each card) and
// fields a pack of enemies with their boss, all from the cards, and steers the squad the way a
// player would: towards the nearest enemy while nobody is in reach, still while it fights. The
// fighters do the rest on their own. When one side is down it says who won.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Label;
}
class Enemy;
class SquadContainer;

class DuelDriver : public engine::Component {
public:
    engine::Label* result = nullptr;  // authored: where the winner is announced
    SquadContainer* squad = nullptr;  // authored

protected:
    void onStart() override;
    void onUpdate() override;

private:
    // The living enemy nearest to the squad, or nullptr.
    Enemy* nearestEnemy() const;

    std::vector<engine::Ref<Enemy>> enemies_;
    bool steering_ = false;
    bool decided_ = false;
};
