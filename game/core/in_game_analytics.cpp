#include "game/core/in_game_analytics.h"

#include "engine/publisher/publisher.h"
#include "game/core/event_manager.h"
#include "game/progression/chapter_manager.h"

// Never unsubscribes: the hub drops the handler when the game scene unloads.
void InGameAnalytics::onCreate() { EventManager::onLevelCompleted.add<&InGameAnalytics::onLevelCompleted>(this); }

void InGameAnalytics::onStart() { onLevelStarted(); }

void InGameAnalytics::onLevelStarted() { engine::Publisher::current().levelStart(ChapterManager::ChapterLevel); }

void InGameAnalytics::onLevelCompleted(bool isSuccess) { engine::Publisher::current().levelEnd(isSuccess, kScore); }
