#pragma once
// SquadProvider: the recruit pickup. The first squad member to walk into it (a collider tagged
// "Attackable" standing for a fighter of the player's team) opens the choice of a new squadmate
// through onGetNewSquad; two seconds later the pickup is gone. Untaken, it is gone ten seconds
// after it was placed. Enemies walk through it.
//
// Pooled like every pickup: each activation is a new use, and what the last one left pending
// stops when it is deactivated.

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class Collider;
}

class SquadProvider : public engine::Component {
public:
    static constexpr float kLifetime = 10.0f;       // seconds it waits for the squad
    static constexpr float kTakenLifetime = 2.0f;   // seconds it stays once taken

    bool isTriggered = false;

protected:
    void onEnable() override;
    void onDisable() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine Expire();

    engine::RoutineHandle taken_;
};
