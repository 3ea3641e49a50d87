// Every test starts from the game state a program starts with, whatever test ran before it, so
// tests pass in any order (CI runs them shuffled too).

#include "tests/support/fresh_game_state.h"

#include <gtest/gtest.h>

namespace {

class FreshGameState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { testsupport::freshGameState(); }
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshGameState);  // gtest owns it
    return true;
}();

}  // namespace
