#pragma once
// The projectiles' templates: the squad's bullets, pellets and bombs, the boss's big bomb and
// the warning circle it lands in. Registered once at start-up, before the fighters' templates
// that pool them.

namespace engine {
class ClipLibrary;
}

namespace ProjectileTemplates {
inline constexpr const char* Bullet = "Bullet";
inline constexpr const char* Pellet = "Pellet";
inline constexpr const char* Bomb = "Bomb";
inline constexpr const char* BossBomb = "BossBomb";
inline constexpr const char* CircleIndicator = "CircleIndicator";

void registerAll(const engine::ClipLibrary& clips);
}  // namespace ProjectileTemplates
