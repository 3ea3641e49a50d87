/*
 * Copies the pause and level-end events into the static flags that other systems read.
 */
#include "game/core/game_manager.h"

#include "game/core/event_manager.h"

void GameManager::onStart() {
    // The flag is static, so the last level's true would otherwise carry over.
    isFinished_ = false;
    EventManager::onPause.add<&GameManager::onPause>(this);
    EventManager::onLevelCompleted.add<&GameManager::onLevelCompleted>(this);
}

void GameManager::onPause(bool state) { isPaused_ = state; }

void GameManager::onLevelCompleted(bool) { isFinished_ = true; }
