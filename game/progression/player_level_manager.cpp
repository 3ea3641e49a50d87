/*
 * Credits experience along one path: a pickup is let through at once or parked until the pause
 * ends, then added, and CheckStats compares the sum with a freshly computed threshold and fires
 * the events. The same check runs once with no experience, so the threshold is set before level 1
 * is announced.
 */
#include "game/progression/player_level_manager.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/math.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/progression/float_value.h"

void PlayerLevelManager::CheckTuning(const FloatValue& expPerEnemy) {
    // Written as "not within", so NaN is refused too. No experience would make every check a
    // level-up.
    if (!(expPerEnemy.Value() > 0.0f && expPerEnemy.Value() <= kMostExpPerEnemy))
        expPerEnemy.Refuse(fmt::format("must be more than 0 and at most {} experience a pickup, not {}", kMostExpPerEnemy,
                                       expPerEnemy.Value()));
}

void PlayerLevelManager::onCreate() {
    // Checked first, so a refused value leaves neither the instance nor the listener set.
    if (expPerEnemy) CheckTuning(*expPerEnemy);
    instance = this;
    PlayerLevel = 1;
    currentExp = 0.0f;
    EventManager::onCollectablePick.add<&PlayerLevelManager::onCollectablePick>(this);
}

void PlayerLevelManager::onStart() { startRoutine(AnnounceFirstLevel()); }

engine::Routine PlayerLevelManager::AnnounceFirstLevel() {
    CheckStats();
    co_await engine::Wait::seconds(kAnnounceDelay);
    EventManager::Fire_onPlayerLevelUp(PlayerLevel);
}

void PlayerLevelManager::SetMaxLevel() {
    const float unit = expPerEnemy ? expPerEnemy->Value() : 1.0f;
    // The unit cancels out of the pickup count: level 1 needs about 5.44 units, so the sixth
    // pickup completes it; level 2 needs about 14.78, so the fifteenth.
    maxExpOfLevel = engine::math::exp(static_cast<float>(PlayerLevel)) * unit * 2.0f;
}

void PlayerLevelManager::CheckStats() {
    SetMaxLevel();
    if (currentExp >= maxExpOfLevel) {
        ++PlayerLevel;
        // Threshold and experience change before the event, so its listeners already find the new
        // level's numbers.
        SetMaxLevel();
        currentExp = 0.0f;
        EventManager::Fire_onPlayerLevelUp(PlayerLevel);
    }
    EventManager::Fire_onExpRatio(currentExp / maxExpOfLevel);
}

void PlayerLevelManager::AddExp() {
    currentExp += expPerEnemy ? expPerEnemy->Value() : 1.0f;
    CheckStats();
}

void PlayerLevelManager::onCollectablePick(CollectableType collectableType) {
    if (collectableType != CollectableType::Exp) return;
    if (GameManager::isPaused()) startRoutine(WaitForPause(collectableType));
    else AddExp();
}

engine::Routine PlayerLevelManager::WaitForPause(CollectableType) {
    while (GameManager::isPaused()) co_await wait;
    // No wait stands between the last look and the credit, so no other held pickup can pause the
    // game in between.
    AddExp();
}
