#pragma once
// Poses of the procedural character rig: seven named bones, each with a local rotation given
// as Euler angles, plus the height of the hips above the character's root. Clips, blends and
// layers all work on this one small value type; the renderer turns it into bone transforms.
//
// Rotations stay as angles while poses are mixed: the clips swing limbs well inside half a
// turn, where a weighted sum of angles is exact, cheap and order-free, and a 2D blend of three
// clips or a half-faded layer needs no quaternion renormalising.

#include <array>
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/math.h"

namespace engine {

enum class Bone : std::uint8_t { Hips, Torso, Head, LeftArm, RightArm, LeftLeg, RightLeg };
inline constexpr int kBoneCount = 7;

// A set of bones, one bit per Bone: what a layer is allowed to override.
using BoneMask = std::uint32_t;
constexpr BoneMask boneBit(Bone b) { return BoneMask{1} << static_cast<unsigned>(b); }
inline constexpr BoneMask kAllBones = (BoneMask{1} << kBoneCount) - 1;
// Torso, head and arms: an upper-body layer swings these and leaves hips and legs to the base.
inline constexpr BoneMask kUpperBody =
    boneBit(Bone::Torso) | boneBit(Bone::Head) | boneBit(Bone::LeftArm) | boneBit(Bone::RightArm);

struct Pose {
    // Height of the hips above the root when the rig stands straight; limbs hang from it.
    static constexpr float kRestHipsHeight = 1.0f;

    // Per bone: x pitch, y yaw, z roll in radians, in the parent's frame (+Z forward, +Y up).
    std::array<glm::vec3, kBoneCount> angles{};
    float hipsHeight = kRestHipsHeight;  // belongs to the Hips bone for masking

    glm::vec3& operator[](Bone b) { return angles[static_cast<std::size_t>(b)]; }
    const glm::vec3& operator[](Bone b) const { return angles[static_cast<std::size_t>(b)]; }

    glm::quat rotation(Bone b) const { return math::fromEuler((*this)[b]); }

    bool operator==(const Pose&) const = default;
};

// Moves `dst` towards `src` by `t` (0 keeps dst, 1 gives src) on the bones of `mask`.
void blendPose(Pose& dst, const Pose& src, float t, BoneMask mask = kAllBones);

}  // namespace engine
