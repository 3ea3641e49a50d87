#pragma once
// Collectable: a pickup lying in the arena, the base of every kind (Collectable_Lerpable,
// Chest). Dropped, it hops to a nearby spot; only once it has landed can the squad's pickup
// volume (an object tagged "CollectableRadar") take it, and then only once: the kind's
// OnTrigger reacts, and the trigger sound plays. While a camera sees it, it turns about its
// own up axis, 50 degrees a second of game time; unseen, it stands still. It needs a
// VisibilityNotifier on its object to hear what the cameras see (without one it counts as
// seen).
//
// Pickups are pooled (the spawner reuses the copies that deactivated themselves), so one use
// begins whenever the object is activated: taken or not, landed or not, seen or not start over
// then, and what the last use left running (a hop, a flight, a delayed deactivation) stops when
// the object is deactivated.

#include <optional>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/toolkit/audio_pool.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

class Collectable : public engine::Component {
public:
    static constexpr float kSpinDegreesPerSecond = 50.0f;
    static constexpr float kHopReach = 1.0f;  // the landing spot is up to this far along x and z
    static constexpr float kHopSpeed = 2.0f;
    static constexpr float kHopHeight = 2.0f;

    engine::AudioClipPtr triggerSound;  // authored, may be empty: played when the squad takes it
    bool isTriggered = false;           // taken already this use
    bool isVisible = true;              // a camera sees it

    AudioPool* audioPool() { return audioPool_ ? &*audioPool_ : nullptr; }
    // The hop has ended and the trigger volume is on.
    bool landed() const;

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onBecameVisible() override { isVisible = true; }
    void onBecameInvisible() override { isVisible = false; }

    // The kind's reaction, called once per use with the transform of the volume that took it.
    virtual void OnTrigger(engine::Transform& otherT) = 0;

private:
    engine::Routine Land();

    engine::Transform* mT_ = nullptr;
    std::optional<AudioPool> audioPool_;
    engine::Collider* col_ = nullptr;
    engine::RoutineHandle hop_;
};
