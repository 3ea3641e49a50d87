#pragma once
// Start-up: the intro scene hands over to the game scene at the end of its first frame.

#include "engine/core/component.h"
#include "engine/core/routine.h"

class IntroSceneManager : public engine::Component {
protected:
    void onStart() override;

private:
    engine::Routine StartCR();
};
