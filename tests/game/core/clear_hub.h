#pragma once
// Empties every event of the game's hub the way the game does: by destroying a hub. Tests
// that raise the hub's events start and end with it, so no handler of one test hears another.

#include "engine/core/scene.h"
#include "game/core/event_manager.h"

namespace gametest {

inline void clearHub() {
    engine::Scene scratch("Scratch", -1);
    scratch.create("EventManager").addComponent<EventManager>();
}

}  // namespace gametest
