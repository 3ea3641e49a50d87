#pragma once
// Clips: procedural motions of the rig, each a plain function of normalised time (0 at the
// start, 1 at the end of one pass). Characters are primitives posed by code rather than
// skinned meshes, so a clip needs no keyframe data and sampling it allocates nothing.
//
// Angle conventions of the built-in clips: a positive pitch leans the torso forward and
// swings a hanging limb back; a positive roll swings a hanging limb to the right (+X).

#include "engine/anim/pose.h"

namespace engine {

struct AnimClip {
    using Sampler = void (*)(float t, Pose& out);  // t in [0, 1]; writes every bone

    const char* name;
    float length;  // seconds for one pass at speed 1
    bool loop;     // a looping clip wraps; any other holds its last pose once it ends
    Sampler sample;

    // Samples at a normalised time that may run past 1: wrapped for a loop, held otherwise.
    void sampleAt(float normalizedTime, Pose& out) const;
};

namespace clips {

extern const AnimClip idle;         // standing, breathing
extern const AnimClip runForward;   // run cycle, leaning into it
extern const AnimClip runBack;      // backpedal
extern const AnimClip strafeRight;  // side-steps towards +X
extern const AnimClip strafeLeft;
extern const AnimClip attack;       // upper-body overhead swing; legs and hips at rest
extern const AnimClip die;          // falls on its back and stays there

}  // namespace clips

}  // namespace engine
