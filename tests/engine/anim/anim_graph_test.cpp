// AnimGraph: a definition is checked as a whole when it is built, and each fault is reported
// with the controller and the layer, state or transition it sits in.

#include "engine/anim/anim_graph.h"

#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/animator_controller.h"

using engine::AnimatorController;
using engine::AnimGraph;
using engine::AnimParamKind;

namespace {

// Builds the fighter's controller into a graph and checks both outcomes. On the sound definition,
// names turn into indices that lead into the graph's own lists of layers, states and parameters.
// After that, a table of small edits breaks a fresh copy of the same definition one way at a time,
// and each build must throw with the exact message for that fault. The edits reach layers, states
// and transitions by position, so reordering the fighter's definition means updating this table
// too.
TEST(AnimGraphBuild, TheFighterResolvesToIndices) {
    const auto g = AnimGraph::build(AnimatorController::fighter());
    // An assertion, because the lines below index layer 1 directly.
    ASSERT_EQ(g->layers().size(), 2u);
    EXPECT_EQ(g->layer("UpperBody"), 1);
    EXPECT_EQ(g->layers()[1].mask, engine::kUpperBody);
    EXPECT_EQ(g->parameters()[g->parameter("attack")].kind, AnimParamKind::Trigger);
    // State indices count within one layer, so the layer given to state() must be the one whose
    // list is then indexed.
    const AnimGraph::State& empty = g->layers()[1].states[g->state(1, "Empty")];
    ASSERT_EQ(empty.transitions.size(), 1u);
    EXPECT_EQ(empty.transitions[0].to, g->state(1, "Attack"));
    EXPECT_EQ(empty.transitions[0].trigger, g->parameter("attack"));
    EXPECT_TRUE(g->layers()[0].states[g->state(0, "Locomotion")].blend.has_value());
    // A failed look-up gives -1 and does not throw. 'Attack' exists, but on layer 1 and not on
    // layer 0; layer 5 does not exist at all, which gives the same answer.
    EXPECT_EQ(g->state(0, "Attack"), -1);
    EXPECT_EQ(g->state(5, "Die"), -1);
}

TEST(AnimGraphBuild, EachFaultStopsTheBuildNamingWhereItIs) {
    struct Case {
        const char* fault;
        std::function<void(AnimatorController&)> edit;
        // Holds only the part after the controller's name; the common prefix is added where the
        // messages are compared.
        std::string message;
    };
    // The return types are spelled out as references: a lambda with a deduced type would return a
    // copy, and the edit would never reach the definition.
    auto upper = [](AnimatorController& c) -> engine::AnimLayerDef& { return c.layers[1]; };
    auto locomotion = [](AnimatorController& c) -> engine::AnimStateDef& { return c.layers[0].states[0]; };
    // Each edit makes one fault in an otherwise valid definition, so the message cannot come from
    // some other check. For a shared direction, adding (0, 2) clashes with the run at (0, 1): they
    // differ in distance but not in direction. For 'neither', the Attack to Empty transition has
    // no trigger, so setting its exit time to 0 leaves it no way to fire.
    const Case cases[] = {
        {"no layers", [](auto& c) { c.layers.clear(); }, "no layers"},
        {"parameter twice", [](auto& c) { c.parameters.push_back({.name = "attack"}); },
         "parameter 'attack' is declared twice"},
        {"layer without states", [&](auto& c) { upper(c).states.clear(); }, "layer 'UpperBody': no states"},
        {"weight out of range", [&](auto& c) { upper(c).weight = 1.5f; }, "layer 'UpperBody': weight 1.5 is outside 0 to 1"},
        {"state twice", [](auto& c) { c.layers[0].states.push_back({.name = "Die"}); },
         "layer 'Base' state 'Die': a state of that name comes earlier"},
        {"blend on a missing float", [&](auto& c) { locomotion(c).blendX = "speed"; },
         "layer 'Base' state 'Locomotion': blendX 'speed' is not a float parameter"},
        {"blend on a trigger", [&](auto& c) { locomotion(c).blendY = "attack"; },
         "layer 'Base' state 'Locomotion': blendY 'attack' is not a float parameter"},
        {"no centre", [&](auto& c) { locomotion(c).motions.erase(locomotion(c).motions.begin()); },
         "layer 'Base' state 'Locomotion': no motion at the centre (0, 0)"},
        {"two centres", [&](auto& c) { locomotion(c).motions.push_back({&engine::clips::idle, {0, 0}}); },
         "layer 'Base' state 'Locomotion': two motions at the centre (0, 0)"},
        {"two in one direction", [&](auto& c) { locomotion(c).motions.push_back({&engine::clips::runForward, {0, 2}}); },
         "layer 'Base' state 'Locomotion': motions at (0, 1) and (0, 2) share a direction"},
        {"no clip", [](auto& c) { c.layers[0].states[1].motions[0].clip = nullptr; },
         "layer 'Base' state 'Die': a motion has no clip, or a clip with no sampler or length"},
        {"unknown target", [&](auto& c) { upper(c).transitions[0].to = "Nowhere"; },
         "layer 'UpperBody' transition 'Empty' -> 'Nowhere': no state to go to of that name"},
        {"unknown source", [&](auto& c) { upper(c).transitions[1].from = "Die"; },
         "layer 'UpperBody' transition 'Die' -> 'Empty': no state to leave from of that name"},
        {"trigger on a float", [&](auto& c) { upper(c).transitions[0].trigger = "velVertical"; },
         "layer 'UpperBody' transition 'Empty' -> 'Attack': trigger 'velVertical' is not a trigger parameter"},
        {"trigger and exit time", [&](auto& c) { upper(c).transitions[0].exitTime = 0.5f; },
         "layer 'UpperBody' transition 'Empty' -> 'Attack': give a trigger or an exit time, not both"},
        {"neither", [&](auto& c) { upper(c).transitions[1].exitTime = 0.0f; },
         "layer 'UpperBody' transition 'Attack' -> 'Empty': needs a trigger or an exit time above 0"},
        {"exit from an empty state",
         [&](auto& c) { upper(c).transitions.push_back({.from = "Empty", .to = "Attack", .exitTime = 0.5f}); },
         "layer 'UpperBody' transition 'Empty' -> 'Attack': an empty state has no time to exit on"},
        {"negative fade", [&](auto& c) { upper(c).transitions[1].duration = -0.1f; },
         "layer 'UpperBody' transition 'Attack' -> 'Empty': duration must be 0 or more seconds"},
    };
    for (const Case& c : cases) {
        // Names the case in a failure, since all of them share the same few checks.
        SCOPED_TRACE(c.fault);
        // A fresh definition for each case; edits to a shared one would pile up, and later cases
        // would report an earlier fault.
        AnimatorController def = AnimatorController::fighter();
        c.edit(def);
        try {
            AnimGraph::build(def);
            // Reached only when build returns, meaning the fault went unnoticed. An exception of
            // another type is not caught here and fails the test as well.
            ADD_FAILURE() << "built";
        } catch (const std::invalid_argument& e) {
            // The whole text is compared, so for the first case it must read "animator controller
            // 'Fighter': no layers". Rewording a message in the build means changing it here.
            EXPECT_EQ(std::string(e.what()), "animator controller 'Fighter': " + c.message);
        }
    }
}

}  // namespace
