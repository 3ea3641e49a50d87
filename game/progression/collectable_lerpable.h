#pragma once
// Collectable_Lerpable: a pickup that flies into the squad. Taken, it flies to the volume that
// took it, chasing it as it moves, and arrives 0.2 seconds later: its body goes, its arrival
// effect shows for one second, and its kind is credited through onCollectablePick before the
// arrival sound plays. Then it deactivates itself, for the spawner to reuse.
//
// Its body `mainObj` holds alternative looks as children, all inactive in the template; each
// use shows one of them, picked at random, tilted at random about x and z, so a field of
// pickups does not look stamped out.

#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/progression/collectable.h"
#include "game/progression/collectable_type.h"

namespace engine {
class SceneObject;
}

class Collectable_Lerpable : public Collectable {
public:
    static constexpr float kFlightTime = 0.2f;
    static constexpr float kEffectTime = 1.0f;  // from arrival to deactivation

    CollectableType collectableType = CollectableType::Exp;
    engine::Ref<engine::SceneObject> mainObj;    // the visible body, its children the looks
    engine::Ref<engine::SceneObject> reachVFX;   // shown on arrival; inactive in the template
    engine::AudioClipPtr reachSound;              // may be empty

    // The arrival: called when the flight ends.
    void onReach();

protected:
    void onEnable() override;
    void onDisable() override;
    void OnTrigger(engine::Transform& otherT) override;

private:
    engine::RoutineHandle flight_;
    engine::RoutineHandle done_;
};
