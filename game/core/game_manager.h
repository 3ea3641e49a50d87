#pragma once
// The two flags every system reads to know whether the level is paused or over. Pausing is a
// flag only: nothing changes the engine's time scale; each system checks isPaused itself.

#include "engine/core/component.h"

class GameManager : public engine::Component {
public:
    // Starts false at program start and keeps its value across scene loads until the next
    // onPause of the new level.
    static bool isPaused() { return isPaused_; }
    // Reset to false when the game scene starts.
    static bool isFinished() { return isFinished_; }

    void onPause(bool state);
    void onLevelCompleted(bool isSuccess);

protected:
    void onStart() override;

private:
    inline static bool isPaused_ = false;
    inline static bool isFinished_ = false;
};
