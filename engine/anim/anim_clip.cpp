#include "engine/anim/anim_clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/math.h"

namespace engine {

void AnimClip::sampleAt(float normalizedTime, Pose& out) const {
    float t = loop ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.0f, 1.0f);
    sample(t, out);
}

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

float smooth(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3.0f - 2.0f * u);
}

void sampleIdle(float t, Pose& p) {
    const float breath = math::sin(kTau * t);
    p = Pose{};
    p.hipsHeight = Pose::kRestHipsHeight - 0.005f * (1.0f - math::cos(kTau * t));
    p[Bone::Torso].x = 0.02f * breath;
    p[Bone::Head].x = -0.015f * breath;
    p[Bone::LeftArm].z = -0.08f - 0.01f * breath;
    p[Bone::RightArm].z = 0.08f + 0.01f * breath;
}

// One stride cycle for every direction: `pitchSwing` moves the legs fore and aft, `rollSwing`
// sideways; the arms counter-swing the legs, and the torso leans into the direction of travel.
void runCycle(float t, Pose& p, float pitchSwing, float rollSwing, float leanPitch, float leanRoll) {
    const float phase = kTau * t;
    const float s = math::sin(phase);
    p = Pose{};
    p.hipsHeight = Pose::kRestHipsHeight - 0.05f - 0.03f * math::cos(2.0f * phase);
    p[Bone::Hips].y = -0.1f * s;
    p[Bone::Torso] = {leanPitch, 0.1f * s, leanRoll};
    p[Bone::Head].x = -0.5f * leanPitch;
    p[Bone::LeftLeg] = {-pitchSwing * s, 0.0f, rollSwing * s};
    p[Bone::RightLeg] = {pitchSwing * s, 0.0f, -rollSwing * s};
    p[Bone::LeftArm] = {0.8f * pitchSwing * s, 0.0f, -0.15f};
    p[Bone::RightArm] = {-0.8f * pitchSwing * s, 0.0f, 0.15f};
}

void sampleRunForward(float t, Pose& p) { runCycle(t, p, 0.7f, 0.0f, 0.2f, 0.0f); }
void sampleRunBack(float t, Pose& p) { runCycle(t, p, -0.6f, 0.0f, -0.1f, 0.0f); }
void sampleStrafeRight(float t, Pose& p) { runCycle(t, p, 0.15f, 0.45f, 0.05f, -0.1f); }
void sampleStrafeLeft(float t, Pose& p) { runCycle(t, p, 0.15f, -0.45f, 0.05f, 0.1f); }

// Wind up over the first part (right arm raised overhead, torso twisted back), then strike
// down and forward; the blow lands about half-way, when the game applies its damage.
void sampleAttack(float t, Pose& p) {
    const float windUp = smooth(t / 0.35f);
    const float strike = smooth((t - 0.35f) / 0.25f);
    p = Pose{};
    p[Bone::RightArm] = {-2.4f * windUp + 1.9f * strike, 0.0f, 0.2f * windUp};
    p[Bone::LeftArm] = {0.3f * windUp, 0.0f, -0.3f * windUp};
    p[Bone::Torso] = {-0.1f * windUp + 0.35f * strike, -0.4f * windUp + 0.7f * strike, 0.0f};
    p[Bone::Head].x = -0.5f * p[Bone::Torso].x;
}

// Topples backwards over most of the clip, settles with a small bounce, and ends lying flat.
void sampleDie(float t, Pose& p) {
    const float fall = smooth(t / 0.7f);
    const float settle = t > 0.7f ? math::sin(std::numbers::pi_v<float> * (t - 0.7f) / 0.3f) : 0.0f;
    p = Pose{};
    p.hipsHeight = Pose::kRestHipsHeight - 0.8f * fall + 0.03f * std::max(settle, 0.0f);
    p[Bone::Hips].x = -1.45f * fall;
    p[Bone::Head].x = 0.3f * fall;
    p[Bone::LeftArm] = {-0.4f * fall, 0.0f, -0.9f * fall};
    p[Bone::RightArm] = {-0.4f * fall, 0.0f, 0.9f * fall};
    p[Bone::LeftLeg].x = -0.2f * fall;
    p[Bone::RightLeg].x = 0.1f * fall;
}

}  // namespace

namespace clips {

const AnimClip idle{"Idle", 2.4f, true, &sampleIdle};
const AnimClip runForward{"RunForward", 0.66f, true, &sampleRunForward};
const AnimClip runBack{"RunBack", 0.66f, true, &sampleRunBack};
const AnimClip strafeRight{"StrafeRight", 0.66f, true, &sampleStrafeRight};
const AnimClip strafeLeft{"StrafeLeft", 0.66f, true, &sampleStrafeLeft};
const AnimClip attack{"Attack", 0.6f, false, &sampleAttack};
const AnimClip die{"Die", 1.25f, false, &sampleDie};

}  // namespace clips

}  // namespace engine
