/*
 * Shows experience and level as the hub reports them; the first level is read directly at start,
 * later ones come through the event.
 */
#include "game/ui/level_area.h"

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/event_manager.h"
#include "game/progression/player_level_manager.h"
#include "game/toolkit/nimbo_engine.h"

void LevelArea::onStart() {
    // Empties the bar, which then stays empty until the first onExpRatio.
    if (fill) fill->setFillAmount(0.0f);
    // The level's start value, set when its experience is created, before any first frame.
    onPlayerLevelUp(PlayerLevelManager::PlayerLevel);
    EventManager::onExpRatio.add<&LevelArea::onExpRatio>(this);
    EventManager::onPlayerLevelUp.add<&LevelArea::onPlayerLevelUp>(this);
    EventManager::onLevelCompleted.add<&LevelArea::onLevelCompleted>(this);
}

void LevelArea::onExpRatio(float ratio) {
    if (fill) fill->setFillAmount(ratio);
}

void LevelArea::onPlayerLevelUp(int level) {
    if (text) text->setText(fmt::format("Level {}", level));
    NimboEngine::Punch_OverTime(object(), glm::vec3(1.2f), 0.1f, glm::vec3(1.0f), 0.1f);
}

// Hides on a win and a loss alike; nothing in this class shows it again.
void LevelArea::onLevelCompleted(bool) { object().setActive(false); }
