#pragma once
// The transcendental functions the simulation uses, the same to the bit on every compiler and
// C library. C libraries round the float versions (sinf, cosf, acosf, atan2f, expf...)
// differently, so one of them in a fighter's step is enough for a seeded run to part ways
// between a desktop and a web build. Each one here works in double and rounds once to float:
// the double results agree to far below a float's last bit, so the floats agree.
//
// glm's quaternion helpers and its perspective call the float versions inside, so the ones the
// game needs are here too, with glm's formulas.

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::math {

inline float sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
inline float tan(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
inline float acos(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
inline float atan2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
inline float exp(float x) { return static_cast<float>(std::exp(static_cast<double>(x))); }
inline float log10(float x) { return static_cast<float>(std::log10(static_cast<double>(x))); }

// A turn of `radians` about the unit `axis` (glm::angleAxis).
glm::quat angleAxis(float radians, const glm::vec3& axis);
// The turn of pitch x, yaw y and roll z radians (glm::quat(vec3)).
glm::quat fromEuler(const glm::vec3& radians);
// The shortest arc from a to b, at t in [0, 1] (glm::slerp).
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);

}  // namespace engine::math
