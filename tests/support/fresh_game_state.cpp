// Every test starts from the game state a program starts with, whatever test ran before it:
// the game keeps a few flags in statics, as a player's one program run wants, and a level
// leaves the pause flag set at its end. Tests pass in any order (CI runs them shuffled too).
//
// The flag is unset the way the game unsets it, by a game manager hearing the pause lifted, in
// an engine of its own that is gone before the test makes its own. The hub is emptied first, so
// no handler a test left behind hears it, and again after, so the test starts with none.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "tests/game/core/clear_hub.h"

namespace {

class FreshGameState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        engine::Engine scratch(1);
        gametest::clearHub();
        scratch.scenes().active().create("GameManager").addComponent<GameManager>();
        scratch.frame(0.0f);  // the manager listens from its first frame on
        EventManager::Fire_onPause(false);
        gametest::clearHub();
    }
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshGameState);  // gtest owns it
    return true;
}();

}  // namespace
