#pragma once
// PlayerLevelManager: turns experience pickups into player levels. Each experience pickup that
// reaches the squad adds `expPerEnemy`; when the experience reaches the threshold of the level,
// e^level x expPerEnemy x 2 (in single precision), the level rises by one, the experience
// starts again from 0 (what overshot the threshold is dropped) and onPlayerLevelUp announces
// the new level. Every check reports the share of the threshold reached through onExpRatio.
// At most one level is gained per pickup.
//
// The announcement opens the upgrade choice, which pauses the game inside the same call. A
// pickup arriving during a pause is held by a routine of its own that looks every 0.1 seconds
// and credits it at the first look that finds the game running; a credit that completes the
// next level pauses the game again before any other held pickup looks, so level-ups come one
// at a time, each with its own choice, and no experience is lost to a pause.
//
// Each level starts at 1: half a second after the manager's first frame, level 1 is announced,
// which gives the player the first choice of the level.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/progression/collectable_type.h"

class FloatValue;

class PlayerLevelManager : public engine::Component {
public:
    static constexpr float kAnnounceDelay = 0.5f;  // seconds from the first frame to level 1's announcement
    static constexpr float kHeldLook = 0.1f;       // seconds between a held pickup's looks
    // An experience per pickup past this is no tuning: the thresholds would pass what a float
    // holds within the levels a player reaches.
    static constexpr float kMostExpPerEnemy = 1'000'000.0f;

    const FloatValue* expPerEnemy = nullptr;  // authored

    // The level of the running game scene, 1 or more; set to 1 at every creation.
    inline static int PlayerLevel = 1;
    // The manager of the running level, set at its creation; read it through `instance.get()`.
    inline static engine::Ref<PlayerLevelManager> instance;

    float currentExp = 0.0f;     // gathered since the last level-up
    float maxExpOfLevel = 0.0f;  // needed to leave the current level

    // Refuses, with the message naming its file, an experience per pickup that makes no levels.
    static void CheckTuning(const FloatValue& expPerEnemy);

    void onCollectablePick(CollectableType collectableType);
    void SetMaxLevel();
    void CheckStats();
    void AddExp();
    engine::Routine WaitForPause(CollectableType collectableType);

    // currentExp / maxExpOfLevel: what onExpRatio last reported.
    float ExpRatio() const { return maxExpOfLevel > 0.0f ? currentExp / maxExpOfLevel : 0.0f; }

protected:
    void onCreate() override;
    void onStart() override;

private:
    engine::Routine AnnounceFirstLevel();

    engine::Wait wait = engine::Wait::seconds(kHeldLook);  // shared by every held pickup
};
