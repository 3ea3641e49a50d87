/*
 * Forwards the base class's once-per-use trigger to the onChestOpen event.
 */
#include "game/progression/chest.h"

#include "game/core/event_manager.h"

void Chest::OnTrigger(engine::Transform&) { EventManager::Fire_onChestOpen(this); }
