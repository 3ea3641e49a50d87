/*
 * Runs one character's layered state machines over a shared, read-only graph and blends their
 * clips into a single pose. Each instance holds its own parameter values and, per layer, a current
 * state, an optional next state and the fade between them. An update moves these clocks, consumes
 * triggers and starts fades, then only marks the pose stale; the blending waits until the pose is
 * read. Name-based calls resolve to an index and go through the index-based ones, which ignore an
 * index of the wrong kind.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {

// Each pass of a layer's step either uses up the frame's time or crosses one transition; the
// cap only stops a graph whose instant transitions chase each other from hanging the frame.
constexpr int kMaxPassesPerFrame = 8;

// Converts seconds to normalised time: 0.33 s in a 0.66 s clip adds 0.5. A state of length zero,
// such as an empty one, keeps its time, which also avoids dividing by zero.
void advanceTime(float& time, float seconds, float length) {
    if (length > 0.0f) time += seconds / length;
}

}  // namespace

// Parameters and layers are copied in graph order, so an index obtained from the graph also
// indexes params_ and layers_.
Animator::Animator(std::shared_ptr<const AnimGraph> graph) : graph_(std::move(graph)) {
    if (!graph_) throw std::invalid_argument("an animator needs a graph");
    params_.reserve(graph_->parameters().size());
    for (const AnimGraph::Param& p : graph_->parameters()) params_.push_back(p.value);
    layers_.reserve(graph_->layers().size());
    for (const AnimGraph::Layer& l : graph_->layers()) layers_.push_back(LayerRun{.weight = l.weight});
}

// The range test must come before the lookup, because a failed name search arrives here as -1.
bool Animator::isKind(int param, AnimParamKind kind) const {
    return param >= 0 && param < static_cast<int>(params_.size()) && graph_->parameters()[param].kind == kind;
}

// Returns the index even after reporting a mismatch; the index-based methods check the kind again,
// so a bad name ends as a no-op or a zero.
int Animator::find(std::string_view name, AnimParamKind kind) const {
    const int i = graph_->parameter(name);
    if (!isKind(i, kind))
        report(fmt::format("no {} parameter '{}'", kind == AnimParamKind::Float ? "float" : "trigger", name));
    return i;
}

// Each distinct message is logged once per animator, so a wrong name used every frame does not
// flood the log.
void Animator::report(const std::string& problem) const {
    if (std::find(reported_.begin(), reported_.end(), problem) != reported_.end()) return;
    reported_.push_back(problem);
    log::warn("animator '{}' on '{}': {}", graph_->name(), object().name(), problem);
}

void Animator::setFloat(int param, float value) {
    if (isKind(param, AnimParamKind::Float) && std::isfinite(value)) params_[param] = value;
}

void Animator::setFloat(int param, float value, float dampTime, float deltaTime) {
    if (!isKind(param, AnimParamKind::Float) || !std::isfinite(value)) return;
    float& current = params_[param];
    if (!(dampTime > 0.0f)) {
        current = value;
    } else if (deltaTime > 0.0f) {
        // Exponential approach, independent of frame rate: with dampTime 0.1, one step of 0.1 s
        // covers about 63% of the gap, and two steps of 0.05 s end at the same value.
        current += (value - current) * (1.0f - math::exp(-deltaTime / dampTime));
    }
}

float Animator::getFloat(int param) const { return isKind(param, AnimParamKind::Float) ? params_[param] : 0.0f; }

void Animator::setTrigger(int param) {
    if (isKind(param, AnimParamKind::Trigger)) params_[param] = 1.0f;
}

void Animator::resetTrigger(int param) {
    if (isKind(param, AnimParamKind::Trigger)) params_[param] = 0.0f;
}

bool Animator::triggerSet(int param) const { return isKind(param, AnimParamKind::Trigger) && params_[param] != 0.0f; }

void Animator::setFloat(std::string_view name, float value) { setFloat(find(name, AnimParamKind::Float), value); }

void Animator::setFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    setFloat(find(name, AnimParamKind::Float), value, dampTime, deltaTime);
}

float Animator::getFloat(std::string_view name) const { return getFloat(find(name, AnimParamKind::Float)); }
void Animator::setTrigger(std::string_view name) { setTrigger(find(name, AnimParamKind::Trigger)); }
void Animator::resetTrigger(std::string_view name) { resetTrigger(find(name, AnimParamKind::Trigger)); }

// Cuts to the state at time zero, dropping any fade, and restarts it even if it is already
// current.
void Animator::play(std::string_view state, int layer) {
    const int to = graph_->state(layer, state);
    if (to < 0) {
        report(fmt::format("no state '{}' on layer {}", state, layer));
        return;
    }
    layers_[layer].current = to;
    layers_[layer].time = 0.0f;
    layers_[layer].next = -1;
}

void Animator::crossFade(std::string_view state, float normalizedDuration, int layer) {
    const int to = graph_->state(layer, state);
    if (to < 0) {
        report(fmt::format("no state '{}' on layer {}", state, layer));
        return;
    }
    LayerRun& run = layers_[layer];
    // A request for the state already being headed for is ignored, so calling this every frame
    // does not restart the fade.
    if (to == (run.next >= 0 ? run.next : run.current)) return;
    // A layer can blend only two states, so a running fade is completed at once and its target
    // becomes the source of the new one.
    if (run.next >= 0) {
        run.current = run.next;
        run.time = run.nextTime;
        run.next = -1;
    }
    const float fraction = std::isfinite(normalizedDuration) ? normalizedDuration : 0.0f;
    // The duration is a fraction of the target's length: 0.25 into a 0.6 s clip fades for 0.15 s.
    // An empty target has length zero and is entered immediately.
    startFade(run, to, fraction * stateLength(layer, to));
}

void Animator::setLayerWeight(int layer, float weight) {
    if (!validLayer(layer)) {
        report(fmt::format("no layer {}", layer));
        return;
    }
    // NaN would pass through the clamp, so it is rejected first; infinities clamp to 0 or 1.
    if (!std::isnan(weight)) layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::getLayerWeight(int layer) const {
    if (!validLayer(layer)) return 0.0f;
    return layer == 0 ? 1.0f : layers_[layer].weight;
}

void Animator::setSpeed(float speed) { speed_ = std::isfinite(speed) && speed > 0.0f ? speed : 0.0f; }

int Animator::currentState(int layer) const { return validLayer(layer) ? layers_[layer].current : -1; }
int Animator::nextState(int layer) const { return validLayer(layer) ? layers_[layer].next : -1; }
float Animator::transitionProgress(int layer) const {
    return validLayer(layer) && layers_[layer].next >= 0 ? layers_[layer].fade : 0.0f;
}
float Animator::normalizedTime(int layer) const { return validLayer(layer) ? layers_[layer].time : 0.0f; }

void Animator::onUpdate() {
    if (poseUnread_) {
        Component::onUpdate();  // out of the frame's pass for good
        return;
    }
    const float dt = Engine::get().time().deltaTime() * speed_;
    // Frozen (speed 0 or a stopped clock): the rig keeps its pose and triggers stay pending.
    if (!(dt > 0.0f)) return;
    // Layers share params_ and run in index order, so a trigger consumed by a lower layer is
    // already gone for those above.
    for (int i = 0; i < static_cast<int>(layers_.size()); ++i) advance(i, dt);
    posed_ = false;
}

// Weighted by the current blend: equal parts of a 2.4 s and a 0.66 s clip give 1.53 s. It is
// computed afresh because parameters can shift the weights between frames.
float Animator::stateLength(int layer, int state) const {
    BlendSpace::Weights w;
    const int n = graph_->layers()[layer].states[state].weigh(params_, w);
    float length = 0.0f;
    for (int i = 0; i < n; ++i) length += w[i].weight * w[i].clip->length;
    return length;
}

void Animator::startFade(LayerRun& run, int to, float seconds) {
    // Written as a negation so that NaN also takes the instant switch.
    if (!(seconds > 0.0f)) {
        run.current = to;
        run.time = 0.0f;
        run.next = -1;
        return;
    }
    run.next = to;
    run.nextTime = 0.0f;
    run.fade = 0.0f;
    run.fadeSeconds = seconds;
}

void Animator::advance(int layer, float dt) {
    LayerRun& run = layers_[layer];
    const std::vector<AnimGraph::State>& states = graph_->layers()[layer].states;
    float remaining = dt;
    for (int pass = 0; pass < kMaxPassesPerFrame; ++pass) {
        // Transitions are not examined during a fade, so a trigger set meanwhile stays pending
        // until the fade ends. With 0.01 s of fade left, a 0.016 s frame passes 0.006 s on to the
        // new state.
        if (run.next >= 0) {
            // The fade's leftover time, if the frame outlasts it, goes on in the new state.
            const float left = (1.0f - run.fade) * run.fadeSeconds;
            const float step = std::min(remaining, left);
            advanceTime(run.time, step, stateLength(layer, run.current));
            advanceTime(run.nextTime, step, stateLength(layer, run.next));
            if (remaining < left) {
                run.fade += step / run.fadeSeconds;
                return;
            }
            remaining -= left;
            run.current = run.next;
            run.time = run.nextTime;
            run.next = -1;
            continue;
        }

        const AnimGraph::State& state = states[run.current];
        const AnimGraph::Transition* fired = nullptr;
        // Triggers take precedence over exit times, and the first match in authored order wins.
        // Only its trigger is cleared; others stay set.
        for (const AnimGraph::Transition& t : state.transitions) {
            if (t.trigger >= 0 && params_[t.trigger] != 0.0f) {
                params_[t.trigger] = 0.0f;
                fired = &t;
                break;
            }
        }
        // Otherwise the earliest exit time this frame reaches; one already passed (during a
        // long fade in) leaves at once rather than never.
        const float length = stateLength(layer, run.current);
        float until = 0.0f;
        if (!fired) {
            for (const AnimGraph::Transition& t : state.transitions) {
                if (t.trigger >= 0) continue;
                // Seconds until the exit point: exit time 0.9 at time 0.8 in a 0.6 s state needs
                // 0.06 s. State time is not wrapped, so a loop can have an exit time beyond 1.
                const float need = std::max(t.exitTime - run.time, 0.0f) * length;
                if (need <= remaining && (!fired || need < until)) {
                    fired = &t;
                    until = need;
                }
            }
        }
        if (!fired) {
            advanceTime(run.time, remaining, length);
            return;
        }
        // Sets the exact exit time, free of rounding. When until is zero the state leaves from
        // where it stands.
        if (until > 0.0f) run.time = fired->exitTime;
        remaining -= until;
        startFade(run, fired->to, fired->duration);
    }
}

// The state must not be empty, since the first weight is read unconditionally; evaluate() checks
// this before calling.
void Animator::sampleState(const AnimGraph::State& s, float time, Pose& out) const {
    BlendSpace::Weights w;
    const int n = s.weigh(params_, w);
    w[0].clip->sampleAt(time, out);
    // A running sum of lerps is the weighted sum of all the clips, with no zeroed accumulator.
    float sum = w[0].weight;
    // Weights 0.5, 0.3 and 0.2 give lerp factors 0.3/0.8 = 0.375 and 0.2/1.0 = 0.2, which leave
    // each clip with its intended share.
    for (int i = 1; i < n; ++i) {
        Pose other;
        w[i].clip->sampleAt(time, other);
        sum += w[i].weight;
        blendPose(out, other, w[i].weight / sum);
    }
}

const Pose& Animator::pose() const {
    if (!posed_) evaluate();
    return pose_;
}

// Works from the bottom layer up, each one blending over the result so far within its mask. Layer
// 0 counts in full whatever weight was stored for it.
void Animator::evaluate() const {
    Pose result;
    for (int i = 0; i < static_cast<int>(layers_.size()); ++i) {
        const AnimGraph::Layer& layer = graph_->layers()[i];
        const LayerRun& run = layers_[i];
        const float weight = i == 0 ? 1.0f : run.weight;
        const AnimGraph::State& current = layer.states[run.current];
        const AnimGraph::State* next = run.next >= 0 ? &layer.states[run.next] : nullptr;
        if (weight <= 0.0f || (current.empty() && (!next || next->empty()))) continue;

        // An empty state stands for the layers below, so a fade into or out of one is a fade
        // from or to what they show.
        Pose own = result;
        if (!current.empty()) sampleState(current, run.time, own);
        if (next) {
            Pose incoming = result;
            if (!next->empty()) sampleState(*next, run.nextTime, incoming);
            blendPose(own, incoming, run.fade);
        }
        blendPose(result, own, weight, layer.mask);
    }
    pose_ = result;
    posed_ = true;
}

}  // namespace engine
