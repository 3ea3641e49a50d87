/*
 * Checks an authored controller definition and compiles it into a graph whose parameters, layers
 * and states are found by index. Parameters are read first because blends and transitions refer to
 * them; within a layer the states come before the transitions, so a transition may lead to a state
 * listed later. The first fault throws, and the half-built graph goes with its shared pointer. The
 * finished graph is handed out as const and holds only default parameter values: an animator keeps
 * its own and passes them to weigh.
 */
#include "engine/anim/anim_graph.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace engine {

namespace {

// Linear search for the first item of that name, for any element type with a name member. Build
// uses it on half-filled lists too, which is how it finds duplicates.
template <class T>
int indexOf(const std::vector<T>& items, std::string_view name) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Returns how many entries of out were filled, counted from the front. An empty state returns 0
// and leaves out untouched, so callers must not read out[0] then. params must be in the order of
// the graph's own parameters, as blendX and blendY index straight into it.
int AnimGraph::State::weigh(const std::vector<float>& params, BlendSpace::Weights& out) const {
    if (blend) return blend->weigh({params[blendX], params[blendY]}, out);
    if (!clip) return 0;
    out[0] = {clip, 1.0f};
    return 1;
}

std::shared_ptr<const AnimGraph> AnimGraph::build(const AnimatorController& def) {
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<AnimGraph> g(new AnimGraph());
    g->name_ = def.name;
    std::string where;  // the part being checked, for the error message
    // Captures where by reference, so each message carries the prefix current at the time of the
    // failure. It always throws, and the code after each check relies on that.
    auto fail = [&](const std::string& problem) {
        throw std::invalid_argument(fmt::format("animator controller '{}': {}{}", def.name, where, problem));
    };
    auto param = [&](const std::string& name, AnimParamKind kind, const char* field) {
        const int i = g->parameter(name);
        if (i < 0 || g->params_[i].kind != kind)
            fail(fmt::format("{} '{}' is not a {} parameter", field, name,
                             kind == AnimParamKind::Float ? "float" : "trigger"));
        return i;
    };

    for (const AnimParamDef& p : def.parameters) {
        if (p.name.empty()) fail("a parameter has no name");
        if (g->parameter(p.name) >= 0) fail(fmt::format("parameter '{}' is declared twice", p.name));
        if (!std::isfinite(p.value)) fail(fmt::format("parameter '{}' has a value that is not a number", p.name));
        // A trigger starts unset, whatever value its definition carries.
        g->params_.push_back({p.name, p.kind, p.kind == AnimParamKind::Float ? p.value : 0.0f});
    }
    if (def.layers.empty()) fail("no layers");

    for (const AnimLayerDef& ld : def.layers) {
        where = fmt::format("layer '{}': ", ld.name);
        if (g->layer(ld.name) >= 0) fail("a layer of that name comes earlier");
        // Phrased as a negated range so that NaN, which fails both comparisons, is rejected too.
        if (!(ld.weight >= 0.0f && ld.weight <= 1.0f)) fail(fmt::format("weight {} is outside 0 to 1", ld.weight));
        if (ld.states.empty()) fail("no states");
        // The reference stays valid for this pass, since layers_ grows again only on the next one.
        // Mask bits outside the known bones are dropped.
        Layer& layer = g->layers_.emplace_back(Layer{ld.name, ld.weight, ld.mask & kAllBones, {}});

        for (const AnimStateDef& sd : ld.states) {
            where = fmt::format("layer '{}' state '{}': ", ld.name, sd.name);
            if (sd.name.empty()) fail("a state has no name");
            if (indexOf(layer.states, sd.name) >= 0) fail("a state of that name comes earlier");
            State& s = layer.states.emplace_back();
            s.name = sd.name;
            for (const AnimMotion& m : sd.motions)
                if (!m.clip || !m.clip->sample || !(m.clip->length > 0.0f))
                    fail("a motion has no clip, or a clip with no sampler or length");
            // A state without motions is legal: it keeps neither clip nor blend and counts as
            // empty.
            if (sd.motions.size() == 1) {
                s.clip = sd.motions.front().clip;
            } else if (sd.motions.size() > 1) {
                s.blendX = param(sd.blendX, AnimParamKind::Float, "blendX");
                s.blendY = param(sd.blendY, AnimParamKind::Float, "blendY");
                // The blend space does not know which state it belongs to, so its error is thrown
                // again with the layer and state in front.
                try {
                    s.blend.emplace(sd.motions);
                } catch (const std::invalid_argument& e) {
                    fail(e.what());
                }
            }
        }

        for (const AnimTransitionDef& td : ld.transitions) {
            where = fmt::format("layer '{}' transition '{}' -> '{}': ", ld.name, td.from, td.to);
            const int from = indexOf(layer.states, td.from);
            const int to = indexOf(layer.states, td.to);
            if (from < 0) fail("no state to leave from of that name");
            if (to < 0) fail("no state to go to of that name");
            if (!(td.duration >= 0.0f) || !std::isfinite(td.duration)) fail("duration must be 0 or more seconds");
            // A trigger index of -1 marks a transition on exit time; the branch below replaces it
            // when a trigger is named.
            Transition t{to, -1, 0.0f, td.duration};
            if (!td.trigger.empty()) {
                if (td.exitTime != 0.0f) fail("give a trigger or an exit time, not both");
                t.trigger = param(td.trigger, AnimParamKind::Trigger, "trigger");
            } else {
                if (!(td.exitTime > 0.0f) || !std::isfinite(td.exitTime))
                    fail("needs a trigger or an exit time above 0");
                // An empty state has length 0, so any exit time would turn into zero seconds and
                // the state would be left at once.
                if (layer.states[from].empty()) fail("an empty state has no time to exit on");
                t.exitTime = td.exitTime;
            }
            // Authored order is kept because it decides which transition wins when several could
            // fire.
            layer.states[from].transitions.push_back(t);
        }
    }
    return g;
}

int AnimGraph::parameter(std::string_view name) const { return indexOf(params_, name); }
int AnimGraph::layer(std::string_view name) const { return indexOf(layers_, name); }

int AnimGraph::state(int layer, std::string_view name) const {
    // The range check lets callers pass a layer they have not checked; a bad one gives -1, just
    // like an unknown state.
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
    return indexOf(layers_[layer].states, name);
}

}  // namespace engine
