#pragma once
// Names of the parameters and states of the fighters' animation controllers, each spelled as
// itself, so templates and code agree on them.

namespace AnimParameters {
inline constexpr const char* velVertical = "velVertical";  // squad member locomotion blend
inline constexpr const char* velHorizontal = "velHorizontal";
inline constexpr const char* velTotal = "velTotal";
inline constexpr const char* attackType = "attackType";
inline constexpr const char* attack = "attack";  // trigger: an enemy or the boss strikes
inline constexpr const char* attack_cancel = "attack_cancel";
inline constexpr const char* Die = "Die";  // state faded to at death
}  // namespace AnimParameters
