#pragma once
// HPPanel: the canvas that gives every squad member and the boss a health bar when they are
// spawned: green at scale 1 for the squad, red at scale 2 for the boss. Ordinary enemies get
// none.

#include "engine/core/component.h"

namespace engine {
class Template;
class Transform;
}  // namespace engine
class Agent;

class HPPanel : public engine::Component {
public:
    const engine::Template* hpBarPrefab = nullptr;  // its root carries an HPBar

    void onHpBarSpawn(Agent* agent);

protected:
    void onCreate() override;

private:
    engine::Transform* mT = nullptr;
};
