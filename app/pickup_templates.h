#pragma once
// The pickups' templates: the experience gem every killed enemy drops and the recruit pickup
// placed near the squad, plus the squad's pickup volume that takes the gems. The two must read
// apart at a glance on a phone: the gem is a small bright green or cyan crystal that spins, the
// recruit a blue crate under a gold banner with a "+" on it, standing in a blue glow, and heard
// when it appears.

namespace engine {
class ClipLibrary;
class SceneObject;
}  // namespace engine

namespace PickupTemplates {
inline constexpr const char* ExpCollectable = "ExpCollectable";
inline constexpr const char* SquadProvider = "SquadProvider";

// How near the squad's centre a gem must lie to fly in.
inline constexpr float kPickupReach = 2.5f;

void registerAll(const engine::ClipLibrary& clips);

// The squad's pickup volume on a new child "CollectableRadar" of `squad`: a trigger sphere of
// kPickupReach that gems know by its tag, with a body of its own, since a trigger hears of
// another only when one of the two belongs to a body (the gems have none).
engine::SceneObject& addPickupVolume(engine::SceneObject& squad);
}  // namespace PickupTemplates
