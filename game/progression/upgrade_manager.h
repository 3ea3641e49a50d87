#pragma once
// UpgradeManager: the game scene's listener to level-ups for upgrades. The offers themselves are
// built by the squad container and shown by the upgrade panel; a level-up asks nothing of it.

#include "engine/core/component.h"

class UpgradeManager : public engine::Component {
public:
    void onPlayerLevelUp(int level);

protected:
    void onCreate() override;
};
