#pragma once
// The game state a program starts with, whatever ran before in this process: the game keeps a
// few flags in statics, as a player's one program run wants, and a level leaves the pause flag
// set at its end. For whatever runs many games in one process (the tests, the benchmarks).
//
// The flag is unset the way the game unsets it, by a game manager hearing the pause lifted, in
// an engine of its own, so no engine may exist when it is called. The hub is emptied first, so
// no handler left behind hears it, and again after, so what comes next starts with none.

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "tests/game/core/clear_hub.h"

namespace testsupport {

inline void freshGameState() {
    engine::Engine scratch(1);
    gametest::clearHub();
    scratch.scenes().active().create("GameManager").addComponent<GameManager>();
    scratch.frame(0.0f);  // the manager listens from its first frame on
    EventManager::Fire_onPause(false);
    gametest::clearHub();
}

}  // namespace testsupport
