// Animator: triggers taken by transitions, exact cross-fades, layer mixing over the upper
// body, speed 0 freezing everything, the 2D locomotion blend and the held death pose.

#include "engine/anim/animator.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/anim/anim_graph.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

using engine::AnimatorController;
using engine::AnimClip;
using engine::AnimGraph;
using engine::AnimParamKind;
using engine::Animator;
using engine::Bone;
using engine::BoneMask;
using engine::Pose;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

testing::AssertionResult posesNear(const Pose& actual, const Pose& expected, BoneMask mask = engine::kAllBones,
                                   float eps = 1e-6f) {
    for (int b = 0; b < engine::kBoneCount; ++b) {
        if (!(mask & (BoneMask{1} << b))) continue;
        const glm::vec3 d = actual.angles[b] - expected.angles[b];
        if (std::abs(d.x) > eps || std::abs(d.y) > eps || std::abs(d.z) > eps)
            return testing::AssertionFailure()
                   << "bone " << b << ": (" << actual.angles[b].x << ", " << actual.angles[b].y << ", "
                   << actual.angles[b].z << ") is not (" << expected.angles[b].x << ", " << expected.angles[b].y
                   << ", " << expected.angles[b].z << ")";
    }
    if ((mask & engine::boneBit(Bone::Hips)) && std::abs(actual.hipsHeight - expected.hipsHeight) > eps)
        return testing::AssertionFailure() << "hips height " << actual.hipsHeight << " is not " << expected.hipsHeight;
    return testing::AssertionSuccess();
}

Pose sampled(const AnimClip& clip, float normalizedTime) {
    Pose p;
    clip.sampleAt(normalizedTime, p);
    return p;
}

const std::shared_ptr<const AnimGraph>& fighterGraph() {
    static const std::shared_ptr<const AnimGraph> graph = AnimGraph::build(AnimatorController::fighter());
    return graph;
}

// Test clips that hold one value on every bone (and the hips height), so a pose mixed from
// them reads back the weights it was mixed with.
template <int V>
void holdValue(float, Pose& p) {
    for (glm::vec3& a : p.angles) a = glm::vec3(static_cast<float>(V));
    p.hipsHeight = static_cast<float>(V);
}
constexpr AnimClip kZero{"Zero", 1.0f, true, &holdValue<0>};
constexpr AnimClip kOne{"One", 1.0f, true, &holdValue<1>};
constexpr AnimClip kTwo{"Two", 1.0f, true, &holdValue<2>};

class AnimTest : public testsupport::EngineTest {
protected:
    Animator& fighter(std::string name = "Fighter") {
        return make(std::move(name)).addComponent<Animator>(fighterGraph());
    }
    int layerState(const Animator& a, int layer, const char* state) { return a.graph().state(layer, state); }
};

// --- Triggers ---------------------------------------------------------------------------

using AnimTriggers = AnimTest;

TEST_F(AnimTriggers, ASetTriggerFiresOneSwingAndIsTakenByIt) {
    Animator& a = fighter();
    const int attack = a.parameterIndex("attack");
    const int empty = layerState(a, 1, "Empty");
    const int swing = layerState(a, 1, "Attack");

    a.setTrigger(attack);
    a.setTrigger(attack);  // set twice before a frame: still one trigger
    frame();
    EXPECT_EQ(a.nextState(1), swing);
    EXPECT_FALSE(a.triggerSet(attack));

    // The swing plays through, fades back to Empty as the clip ends, and does not come back.
    frames(38);  // 39 frames of 1/64 s: 0.609 s, past the 0.6 s clip
    EXPECT_EQ(a.currentState(1), empty);
    EXPECT_EQ(a.nextState(1), -1);
    frames(100);
    EXPECT_EQ(a.currentState(1), empty);
    EXPECT_EQ(a.nextState(1), -1);
}

TEST_F(AnimTriggers, ATriggerWithNoTransitionToTakeItWaitsForOne) {
    Animator& a = fighter();
    const int attack = a.parameterIndex("attack");
    a.setTrigger(attack);
    frames(10);  // mid-swing: Attack has no transition on the trigger
    EXPECT_EQ(a.currentState(1), layerState(a, 1, "Attack"));
    a.setTrigger(attack);
    frames(20);
    EXPECT_TRUE(a.triggerSet(attack));
    frames(10);  // back in Empty: the waiting trigger starts the next swing at once
    EXPECT_FALSE(a.triggerSet(attack));
    EXPECT_EQ(a.nextState(1) >= 0 ? a.nextState(1) : a.currentState(1), layerState(a, 1, "Attack"));
}

TEST_F(AnimTriggers, AResetTriggerFiresNothing) {
    Animator& a = fighter();
    a.setTrigger("attack");
    a.resetTrigger("attack");
    frames(5);
    EXPECT_EQ(a.currentState(1), layerState(a, 1, "Empty"));
    EXPECT_EQ(a.nextState(1), -1);
}

// An exit time is met to the exact moment and the rest of a long frame goes on in the fade.
TEST_F(AnimTriggers, ExitTimeAndFadeEndsFallInsideALongFrame) {
    const AnimatorController def{
        .name = "Steps",
        .layers = {{.name = "Base",
                    .states = {{.name = "A", .motions = {{&kZero}}}, {.name = "B", .motions = {{&kOne}}}},
                    .transitions = {{.from = "A", .to = "B", .exitTime = 0.25f, .duration = 0.25f}}}},
    };
    Animator& a = make().addComponent<Animator>(AnimGraph::build(def));
    frame(0.125f);
    EXPECT_EQ(a.nextState(0), -1);
    EXPECT_EQ(a.normalizedTime(0), 0.125f);
    frame(0.25f);  // exit 0.125 s in, then 0.125 s into the 0.25 s fade
    EXPECT_EQ(a.nextState(0), 1);
    EXPECT_EQ(a.normalizedTime(0), 0.375f);  // A plays on through the fade
    EXPECT_EQ(a.transitionProgress(0), 0.5f);
    EXPECT_EQ(a.pose().hipsHeight, 0.5f);
    frame(0.1875f);  // the fade ends 0.125 s in; B has then played its 0.25 s of fade and 0.0625 s more
    EXPECT_EQ(a.currentState(0), 1);
    EXPECT_EQ(a.nextState(0), -1);
    EXPECT_EQ(a.normalizedTime(0), 0.3125f);
    EXPECT_EQ(a.pose(), sampled(kOne, 0.0f));
}

// --- Cross-fades ------------------------------------------------------------------------

class AnimCrossFade : public AnimTest {
protected:
    // Three states holding 0, 1 and 2: the pose reads back the fade's weights.
    const AnimatorController def{
        .name = "Values",
        .layers = {{.name = "Base",
                    .states = {{.name = "Zero", .motions = {{&kZero}}},
                               {.name = "One", .motions = {{&kOne}}},
                               {.name = "Two", .motions = {{&kTwo}}}}}},
    };
    Animator& a = make().addComponent<Animator>(AnimGraph::build(def));
};

TEST_F(AnimCrossFade, WeightsFollowTheClockExactly) {
    frame();
    a.crossFade("One", 0.25f);  // a quarter of One's 1 s: 16 frames of 1/64 s
    for (int k = 1; k <= 15; ++k) {
        frame();
        SCOPED_TRACE(k);
        EXPECT_EQ(a.transitionProgress(0), k / 16.0f);
        EXPECT_EQ(a.pose().hipsHeight, k / 16.0f);
        EXPECT_EQ(a.pose()[Bone::LeftLeg], glm::vec3(k / 16.0f));
    }
    frame();
    EXPECT_EQ(a.currentState(0), 1);
    EXPECT_EQ(a.nextState(0), -1);
    EXPECT_EQ(a.normalizedTime(0), 0.25f);  // One played all through its fade in
    EXPECT_EQ(a.pose().hipsHeight, 1.0f);
}

TEST_F(AnimCrossFade, AFadeToWhereTheLayerIsGoingChangesNothing) {
    a.crossFade("Zero", 0.5f);  // already there
    EXPECT_EQ(a.nextState(0), -1);

    a.crossFade("One", 0.25f);
    frames(8);
    a.crossFade("One", 0.25f);  // already heading there: not restarted
    EXPECT_EQ(a.transitionProgress(0), 0.5f);

    // A new target mid-fade fades from the state the first fade was heading to.
    a.crossFade("Two", 0.25f);
    EXPECT_EQ(a.currentState(0), 1);
    EXPECT_EQ(a.nextState(0), 2);
    frames(8);
    EXPECT_EQ(a.pose().hipsHeight, 1.5f);
}

TEST_F(AnimCrossFade, PlayJumpsAndAZeroFadeIsAJump) {
    a.crossFade("One", 0.0f);
    EXPECT_EQ(a.currentState(0), 1);
    EXPECT_EQ(a.nextState(0), -1);
    a.crossFade("Two", kNaN);
    EXPECT_EQ(a.currentState(0), 2);
    frames(3);
    a.crossFade("Zero", 0.25f);
    a.play("One");
    EXPECT_EQ(a.currentState(0), 1);
    EXPECT_EQ(a.nextState(0), -1);
    EXPECT_EQ(a.normalizedTime(0), 0.0f);
    frame();
    EXPECT_EQ(a.pose().hipsHeight, 1.0f);
}

// --- Layers -----------------------------------------------------------------------------

using AnimLayers = AnimTest;

TEST_F(AnimLayers, TheUpperBodyLayerMixesTheSwingOverTorsoHeadAndArmsOnly) {
    struct Case {
        float weight;
    };
    for (const Case c : {Case{0.0f}, Case{0.25f}, Case{1.0f}}) {
        SCOPED_TRACE(c.weight);
        Animator& base = fighter("Base");  // no upper layer: the locomotion pose alone
        Animator& a = fighter();
        base.setLayerWeight(1, 0.0f);
        a.setLayerWeight(1, c.weight);
        for (Animator* x : {&base, &a}) {
            x->setFloat("velVertical", 1.0f);
            x->setTrigger("attack");
        }
        frames(12);  // past the fade in, mid-swing
        ASSERT_EQ(a.currentState(1), layerState(a, 1, "Attack"));
        ASSERT_EQ(a.nextState(1), -1);

        const Pose swing = sampled(engine::clips::attack, a.normalizedTime(1));
        Pose expected = base.pose();
        for (Bone b : {Bone::Torso, Bone::Head, Bone::LeftArm, Bone::RightArm})
            expected[b] = base.pose()[b] * (1.0f - c.weight) + swing[b] * c.weight;
        EXPECT_TRUE(posesNear(a.pose(), expected));
        // Hips and legs keep running, to the bit.
        EXPECT_TRUE(posesNear(a.pose(), base.pose(), engine::kAllBones & ~engine::kUpperBody, 0.0f));
        if (c.weight == 1.0f) {
            EXPECT_TRUE(posesNear(a.pose(), swing, engine::kUpperBody, 0.0f));
        }
        if (c.weight == 0.0f) {
            EXPECT_EQ(a.pose(), base.pose());
        }
    }
}

TEST_F(AnimLayers, WeightsStayWithinZeroToOneAndTheBaseAlwaysCountsWhole) {
    Animator& a = fighter();
    EXPECT_EQ(a.getLayerWeight(1), 1.0f);
    a.setLayerWeight(1, 0.4f);
    EXPECT_EQ(a.getLayerWeight(1), 0.4f);
    a.setLayerWeight(1, kNaN);
    EXPECT_EQ(a.getLayerWeight(1), 0.4f);
    a.setLayerWeight(1, 3.0f);
    EXPECT_EQ(a.getLayerWeight(1), 1.0f);
    a.setLayerWeight(1, -1.0f);
    EXPECT_EQ(a.getLayerWeight(1), 0.0f);
    a.setLayerWeight(0, 0.0f);
    EXPECT_EQ(a.getLayerWeight(0), 1.0f);
    EXPECT_EQ(a.getLayerWeight(7), 0.0f);
}

// --- Speed ------------------------------------------------------------------------------

using AnimSpeed = AnimTest;

TEST_F(AnimSpeed, SpeedZeroFreezesStatesFadesTriggersAndPose) {
    Animator& a = fighter();
    a.setFloat("velVertical", 1.0f);
    a.setTrigger("attack");
    frames(2);  // running, mid fade into the swing
    ASSERT_GE(a.nextState(1), 0);
    a.crossFade("Die", 0.2f);
    frame();
    Animator& idle = fighter("Idle");  // upper body in Empty, where a trigger would be taken
    frame();

    a.setSpeed(0.0f);
    idle.setSpeed(0.0f);
    const Pose pose = a.pose();
    const Pose idlePose = idle.pose();
    const float times[] = {a.normalizedTime(0), a.normalizedTime(1), a.transitionProgress(0),
                           a.transitionProgress(1)};
    idle.setTrigger("attack");
    frames(50);
    EXPECT_EQ(a.pose(), pose);
    EXPECT_EQ(a.normalizedTime(0), times[0]);
    EXPECT_EQ(a.normalizedTime(1), times[1]);
    EXPECT_EQ(a.transitionProgress(0), times[2]);
    EXPECT_EQ(a.transitionProgress(1), times[3]);
    EXPECT_EQ(idle.pose(), idlePose);
    EXPECT_EQ(idle.nextState(1), -1);
    EXPECT_TRUE(idle.triggerSet(idle.parameterIndex("attack")));

    a.setSpeed(1.02f);
    idle.setSpeed(1.0f);
    frame();
    EXPECT_NE(a.pose(), pose);
    EXPECT_FLOAT_EQ(a.transitionProgress(0), times[2] + 1.02f * kFrame / (0.2f * engine::clips::die.length));
    EXPECT_EQ(idle.nextState(1), idle.graph().state(1, "Attack"));
}

TEST_F(AnimSpeed, SpeedScalesGameTimeAndBadValuesStop) {
    Animator& a = fighter();
    a.setSpeed(2.0f);
    frame();
    EXPECT_FLOAT_EQ(a.normalizedTime(0), 2.0f * kFrame / engine::clips::idle.length);
    for (float bad : {-1.0f, kNaN, std::numeric_limits<float>::infinity()}) {
        a.setSpeed(bad);
        EXPECT_EQ(a.speed(), 0.0f);
    }
    engine.time().setTimeScale(0.5f);
    a.setSpeed(1.0f);
    const float before = a.normalizedTime(0);
    frame();
    EXPECT_FLOAT_EQ(a.normalizedTime(0) - before, 0.5f * kFrame / engine::clips::idle.length);
}

// --- Locomotion blend -------------------------------------------------------------------

// Each test clip raises one bone, so the pose shows every clip's weight.
template <Bone B>
void raise(float, Pose& p) {
    p = Pose{};
    p[B].x = 1.0f;
}
constexpr AnimClip kStand{"Stand", 1.0f, true, &raise<Bone::Head>};
constexpr AnimClip kForward{"Forward", 1.0f, true, &raise<Bone::LeftLeg>};
constexpr AnimClip kBack{"Back", 1.0f, true, &raise<Bone::RightLeg>};
constexpr AnimClip kRight{"Right", 1.0f, true, &raise<Bone::LeftArm>};
constexpr AnimClip kLeft{"Left", 1.0f, true, &raise<Bone::RightArm>};

using AnimBlend = AnimTest;

TEST_F(AnimBlend, VelocityParametersPlaceTheBlend) {
    const AnimatorController def{
        .name = "Blend",
        .parameters = {{.name = "velHorizontal"}, {.name = "velVertical"}},
        .layers = {{.name = "Base",
                    .states = {{.name = "Move",
                                .motions = {{&kStand, {0, 0}},
                                            {&kForward, {0, 1}},
                                            {&kBack, {0, -1}},
                                            {&kRight, {1, 0}},
                                            {&kLeft, {-1, 0}}},
                                .blendX = "velHorizontal",
                                .blendY = "velVertical"}}}},
    };
    Animator& a = make().addComponent<Animator>(AnimGraph::build(def));
    struct Case {
        float h, v;
        float stand, forward, back, right, left;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 0, 0, 0},          {0, 1, 0, 1, 0, 0, 0},           {0, -1, 0, 0, 1, 0, 0},
        {1, 0, 0, 0, 0, 1, 0},          {-1, 0, 0, 0, 0, 0, 1},          {0, 0.5f, 0.5f, 0.5f, 0, 0, 0},
        {0.5f, 0.5f, 0, 0.5f, 0, 0.5f, 0}, {0.25f, 0.25f, 0.5f, 0.25f, 0, 0.25f, 0},
        {-0.2f, -0.6f, 0.2f, 0, 0.6f, 0, 0.2f},
        {0, 3, 0, 1, 0, 0, 0},          // past the ring: a full run, no more
        {-2, -2, 0, 0, 0.5f, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("({}, {})", c.h, c.v));
        a.setFloat("velHorizontal", c.h);
        a.setFloat("velVertical", c.v);
        frame();
        const Pose& p = a.pose();
        EXPECT_NEAR(p[Bone::Head].x, c.stand, 1e-6f);
        EXPECT_NEAR(p[Bone::LeftLeg].x, c.forward, 1e-6f);
        EXPECT_NEAR(p[Bone::RightLeg].x, c.back, 1e-6f);
        EXPECT_NEAR(p[Bone::LeftArm].x, c.right, 1e-6f);
        EXPECT_NEAR(p[Bone::RightArm].x, c.left, 1e-6f);
    }
}

TEST_F(AnimBlend, FighterStandsIdleAndRunsForward) {
    Animator& a = fighter();
    frame();
    EXPECT_EQ(a.pose(), sampled(engine::clips::idle, a.normalizedTime(0)));

    a.setFloat("velVertical", 1.0f);
    const float before = a.normalizedTime(0);
    frame();
    EXPECT_EQ(a.pose(), sampled(engine::clips::runForward, a.normalizedTime(0)));
    // The state's pace is the run's, so strides keep their length.
    EXPECT_FLOAT_EQ(a.normalizedTime(0) - before, kFrame / engine::clips::runForward.length);
}

TEST_F(AnimBlend, DampedFeedFollowsOneCurveWhateverTheStep) {
    Animator& a = fighter();
    Animator& b = fighter("Other");
    const int v = a.parameterIndex("velVertical");
    a.setFloat(v, 1.0f, 0.1f, 0.02f);
    EXPECT_FLOAT_EQ(a.getFloat(v), 1.0f - std::exp(-0.2f));
    b.setFloat(v, 1.0f, 0.1f, 0.01f);
    b.setFloat(v, 1.0f, 0.1f, 0.01f);
    EXPECT_FLOAT_EQ(b.getFloat(v), a.getFloat(v));
    for (int i = 0; i < 200; ++i) a.setFloat(v, 1.0f, 0.1f, 0.02f);
    EXPECT_LE(a.getFloat(v), 1.0f);
    EXPECT_NEAR(a.getFloat(v), 1.0f, 1e-6f);

    a.setFloat(v, kNaN, 0.1f, 0.02f);  // a bad value leaves the last good one
    a.setFloat(v, kNaN);
    EXPECT_NEAR(a.getFloat(v), 1.0f, 1e-6f);
    a.setFloat(v, 0.3f, 0.0f, 0.02f);  // no damping: at once
    EXPECT_EQ(a.getFloat(v), 0.3f);
}

// --- Death ------------------------------------------------------------------------------

using AnimDie = AnimTest;

TEST_F(AnimDie, DieFadesInOverAFifthOfItsLengthAndHoldsItsLastPose) {
    Animator& a = fighter();
    a.setFloat("velVertical", 1.0f);
    frames(10);
    a.crossFade("Die", 0.2f);  // 0.25 s: 16 frames
    frames(8);
    EXPECT_EQ(a.transitionProgress(0), 0.5f);
    a.crossFade("Die", 0.2f);  // a second death blow does not restart the fall
    EXPECT_EQ(a.transitionProgress(0), 0.5f);
    frames(8);
    EXPECT_EQ(a.currentState(0), layerState(a, 0, "Die"));
    EXPECT_EQ(a.nextState(0), -1);

    frames(70);  // the 1.25 s fall is over
    const Pose last = sampled(engine::clips::die, 1.0f);
    EXPECT_EQ(a.pose(), last);
    EXPECT_LT(a.pose().hipsHeight, 0.5f * Pose::kRestHipsHeight);
    a.setFloat("velVertical", -1.0f);  // locomotion no longer shows
    frames(300);
    EXPECT_EQ(a.pose(), last);
}

// --- Names ------------------------------------------------------------------------------

using AnimNames = AnimTest;

TEST_F(AnimNames, UnknownNamesChangeNothingAndAreReportedOnce) {
    Animator& a = fighter("Grunt");
    engine::log::Capture log;
    engine::log::setConsoleLevel(spdlog::level::off);
    a.setFloat("velTotal", 1.0f);
    a.setFloat("velTotal", 1.0f);  // every step: still one line
    a.setTrigger("velVertical");
    a.crossFade("Dance", 0.2f);
    a.play("Die", 3);
    a.setLayerWeight(2, 1.0f);
    EXPECT_EQ(a.getFloat("attack"), 0.0f);
    engine::log::setConsoleLevel(spdlog::level::trace);
    EXPECT_THAT(log.texts(), testing::ElementsAre("animator 'Fighter' on 'Grunt': no float parameter 'velTotal'",
                                                  "animator 'Fighter' on 'Grunt': no trigger parameter 'velVertical'",
                                                  "animator 'Fighter' on 'Grunt': no state 'Dance' on layer 0",
                                                  "animator 'Fighter' on 'Grunt': no state 'Die' on layer 3",
                                                  "animator 'Fighter' on 'Grunt': no layer 2",
                                                  "animator 'Fighter' on 'Grunt': no float parameter 'attack'"));
    EXPECT_EQ(a.currentState(0), 0);
    EXPECT_EQ(a.nextState(0), -1);
    EXPECT_FALSE(a.triggerSet(a.parameterIndex("velVertical")));
    // Index forms stay quiet: a cached -1 from a failed look-up is harmless.
    a.setFloat(-1, 1.0f);
    a.setTrigger(99);
    EXPECT_EQ(a.getFloat(-1), 0.0f);
    EXPECT_EQ(log.texts().size(), 6u);
}

}  // namespace
