#pragma once
// Animator: the animation controller of a character. It holds the values of its graph's
// parameters, runs one state machine per layer (triggers, exit times, cross-fades) and poses
// the rig once per frame from the scaled frame time times its own playback speed; speed 0
// freezes it. The pose is data for whoever draws the rig.
//
// Layers run in order. The first poses the whole rig; each one above mixes its own result in
// by its weight over the bones of its mask, and an empty state on it lets the layers below
// show through. Per frame it does not allocate, and all name look-ups happen before play: the
// index forms of the parameter calls are for every-step feeds, the name forms for one-off calls.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_graph.h"
#include "engine/anim/pose.h"
#include "engine/core/component.h"

namespace engine {

class Animator : public Component {
public:
    explicit Animator(std::shared_ptr<const AnimGraph> graph);

    const AnimGraph& graph() const { return *graph_; }
    int parameterIndex(std::string_view name) const { return graph_->parameter(name); }

    // A parameter index of the wrong kind, out of range or -1 is ignored, so a look-up that
    // found nothing stays harmless; a value that is not a finite number is ignored too.
    void setFloat(int param, float value);
    // Moves towards `value` as if it had been chasing it for `deltaTime` seconds with the
    // time constant `dampTime`, so steps of any length follow the same curve.
    void setFloat(int param, float value, float dampTime, float deltaTime);
    float getFloat(int param) const;
    // Set until a transition takes it, however many frames that is.
    void setTrigger(int param);
    void resetTrigger(int param);
    bool triggerSet(int param) const;

    // The same by name; a name the graph lacks changes nothing and is reported in the log,
    // once per animator and name, so a feed called every step does not flood it.
    void setFloat(std::string_view name, float value);
    void setFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float getFloat(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);

    // Jumps to the state's start at once.
    void play(std::string_view state, int layer = 0);
    // Fades to the state's start over `normalizedDuration` of that state's length. A fade to
    // the state the layer is in or already fading to changes nothing; one asked for during
    // another fade starts from the state that fade was heading to.
    void crossFade(std::string_view state, float normalizedDuration, int layer = 0);

    // Weights of the layers above the first, 0 to 1; the first always counts whole.
    void setLayerWeight(int layer, float weight);
    float getLayerWeight(int layer) const;

    // Playback speed, 0 or more (anything else reads as 0). At 0 nothing moves: no state
    // time, no fade, no transition, and the pose stays as it was; triggers wait for play.
    void setSpeed(float speed);
    float speed() const { return speed_; }

    // What a layer is doing: its state, the state it is fading to (-1 when none), how far
    // that fade is (0 to 1), and the current state's normalised time (past 1 once it has
    // played through).
    int currentState(int layer) const;
    int nextState(int layer) const;
    float transitionProgress(int layer) const;
    float normalizedTime(int layer) const;

    // Worked out when first read after a frame moved it on, so a rig nobody draws (out of
    // view) costs its animator only the clock.
    const Pose& pose() const;
    // Nobody will read the pose for the rest of the animator's life (its rig is never drawn and
    // carries nothing): the clock stops, and states and triggers stay as they are.
    void setPoseUnread() { poseUnread_ = true; }

protected:
    void onUpdate() override;

private:
    struct LayerRun {
        int current = 0;
        int next = -1;
        float time = 0.0f;      // normalised time of `current`
        float nextTime = 0.0f;  // normalised time of `next`
        float fade = 0.0f;      // 0 to 1
        float fadeSeconds = 0.0f;
        float weight = 1.0f;
    };

    bool validLayer(int layer) const { return layer >= 0 && layer < static_cast<int>(layers_.size()); }
    bool isKind(int param, AnimParamKind kind) const;
    int find(std::string_view name, AnimParamKind kind) const;  // reports a missing name
    void report(const std::string& problem) const;
    float stateLength(int layer, int state) const;
    void advance(int layer, float dt);
    void startFade(LayerRun& run, int to, float seconds);
    void evaluate() const;
    void sampleState(const AnimGraph::State& s, float time, Pose& out) const;

    std::shared_ptr<const AnimGraph> graph_;
    std::vector<float> params_;  // floats, and 0/1 for triggers
    std::vector<LayerRun> layers_;
    float speed_ = 1.0f;
    bool poseUnread_ = false;
    mutable Pose pose_;
    mutable bool posed_ = false;  // pose_ is that of the last frame
    mutable std::vector<std::string> reported_;  // problems already in the log
};

}  // namespace engine
