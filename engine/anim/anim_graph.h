#pragma once
// AnimGraph: an animator controller definition checked once and turned into indices, shared
// by every animator built from it. All names are resolved here, so an animator's frame never
// compares a string, and a broken definition fails at start-up with one message saying which
// controller, layer, state or transition is wrong.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/blend_space.h"

namespace engine {

class AnimGraph {
public:
    struct Param {
        std::string name;
        AnimParamKind kind;
        float value;
    };
    struct Transition {
        int to;
        int trigger;     // parameter index, or -1 for a transition on exit time
        float exitTime;  // normalised time of the source state
        float duration;  // seconds
    };
    struct State {
        std::string name;
        const AnimClip* clip = nullptr;  // a single clip
        std::optional<BlendSpace> blend;  // or a 2D blend placed by two float parameters
        int blendX = -1;
        int blendY = -1;
        std::vector<Transition> transitions;  // leaving this state, in authored order

        bool empty() const { return !clip && !blend; }
        // The clips carrying weight with the given parameter values; none for an empty state.
        int weigh(const std::vector<float>& params, BlendSpace::Weights& out) const;
    };
    struct Layer {
        std::string name;
        float weight;
        BoneMask mask;
        std::vector<State> states;
    };

    // Throws std::invalid_argument naming the controller and the faulty field.
    static std::shared_ptr<const AnimGraph> build(const AnimatorController& def);

    const std::string& name() const { return name_; }
    const std::vector<Param>& parameters() const { return params_; }
    const std::vector<Layer>& layers() const { return layers_; }

    // -1 when there is none of that name.
    int parameter(std::string_view name) const;
    int layer(std::string_view name) const;
    int state(int layer, std::string_view name) const;

private:
    AnimGraph() = default;

    std::string name_;
    std::vector<Param> params_;
    std::vector<Layer> layers_;
};

}  // namespace engine
