#pragma once
// Animator controller definitions: the parameters, layers, states and transitions of an
// animator, written as plain data that a template can fill in by name. AnimGraph::build checks
// a definition and resolves its names once; animators then work with indices only.

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/anim/anim_clip.h"
#include "engine/anim/pose.h"

namespace engine {

enum class AnimParamKind { Float, Trigger };

struct AnimParamDef {
    std::string name{};
    AnimParamKind kind = AnimParamKind::Float;
    float value = 0.0f;  // starting value of a float
};

// A clip placed in a state; `position` matters only in a blend, where it is the point of the
// (blendX, blendY) plane at which the clip plays alone.
struct AnimMotion {
    const AnimClip* clip = nullptr;
    glm::vec2 position{0.0f};
};

struct AnimStateDef {
    std::string name{};
    // None: an empty state, which adds nothing over the layers below (the rest pose on the
    // base layer). One: that clip. Several: a 2D directional blend placed by two float
    // parameters, with at most one motion at the centre and the rest at distinct directions.
    std::vector<AnimMotion> motions{};
    std::string blendX{};
    std::string blendY{};
};

// Leaves `from` when its trigger is set (consuming it), or when the state's normalised time
// reaches `exitTime`; exactly one of the two is given. The cross-fade lasts `duration` seconds.
struct AnimTransitionDef {
    std::string from{};
    std::string to{};
    std::string trigger{};
    float exitTime = 0.0f;
    float duration = 0.0f;
};

struct AnimLayerDef {
    std::string name{};
    float weight = 1.0f;  // layers above the first mix in by their weight; the first is always whole
    BoneMask mask = kAllBones;
    std::vector<AnimStateDef> states{};  // the first is where the layer starts
    std::vector<AnimTransitionDef> transitions{};
};

struct AnimatorController {
    std::string name{};
    std::vector<AnimParamDef> parameters{};
    std::vector<AnimLayerDef> layers{};

    // The fighters' controller. Floats velHorizontal and velVertical, trigger attack. Layer 0
    // "Base": "Locomotion" (a 2D blend: idle at rest, runs by direction) and "Die", reached by a
    // cross-fade from code and held. Layer 1 "UpperBody" over torso, head and arms: "Empty",
    // then "Attack" on the trigger, back to "Empty" as the swing ends.
    static const AnimatorController& fighter();
};

}  // namespace engine
