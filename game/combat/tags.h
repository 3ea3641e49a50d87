#pragma once
// Tags of scene objects the game tests for, each spelled as itself.

namespace Tags {
inline constexpr const char* CollectableRadar = "CollectableRadar";  // the squad's pickup volume
inline constexpr const char* Collectable = "Collectable";
// Every fighter's hit collider; also the physics layer that area damage and searches query.
inline constexpr const char* Attackable = "Attackable";
}  // namespace Tags
