/*
 * Subscribes to level-ups at creation and answers them with nothing.
 */
#include "game/progression/upgrade_manager.h"

#include "game/core/event_manager.h"

void UpgradeManager::onCreate() { EventManager::onPlayerLevelUp.add<&UpgradeManager::onPlayerLevelUp>(this); }

void UpgradeManager::onPlayerLevelUp(int) {}
