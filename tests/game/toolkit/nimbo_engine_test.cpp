// The runner's timed effects on a manual clock of 0.125 s frames: exact in binary, so the
// fractions 0.25, 0.5, 0.75 and 1 of a 0.5 s effect are reached exactly, frame by frame.

#include "game/toolkit/nimbo_engine.h"

#include <cmath>
#include <functional>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"
#include "tests/engine/render/gl_fixture.h"
#include "tests/support/engine_fixture.h"

using engine::RoutineHandle;
using engine::SceneObject;
using glm::vec2;
using glm::vec3;

namespace {

constexpr float kStep = 0.125f;
using Action = NimboEngine::Action;

::testing::AssertionResult near(vec3 actual, vec3 expected, float tolerance = 1e-5f) {
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

class NimboEngineTest : public testsupport::EngineTest {
protected:
    void step(int n = 1) { frames(n, kStep); }

    Action counter() {
        return [this] { ++calls; };
    }
    int calls = 0;
};

vec3 positionOf(SceneObject& o) { return o.transform().position(); }

// ---------------------------------------------------------------------------------------------
// What every fraction effect shares. `t` starts at the origin with scale 1; `other` stands at
// (4, 0, 0) and is the chased object of the forms that have one. `time` is the duration (for
// Move_ByArc, the speed is chosen so the 4-unit chord takes `time`).

struct FractionCase {
    const char* name;
    std::function<RoutineHandle(SceneObject& t, SceneObject& other, float time, Action action)> start;
    bool hasCallback;
    bool placesAtEnd;
    bool chasesOther;
};

const FractionCase kFractionCases[] = {
    {"Scale_OverTime",
     [](SceneObject& t, SceneObject&, float time, Action a) {
         return NimboEngine::Scale_OverTime(t, vec3(1.0f), vec3(3.0f), time, a);
     },
     true, true, false},
    {"Move_OverTime to a point",
     [](SceneObject& t, SceneObject&, float time, Action a) {
         return NimboEngine::Move_OverTime(t, vec3(4, 0, 0), time, a);
     },
     true, false, false},
    {"Move_OverTime to an object",
     [](SceneObject& t, SceneObject& other, float time, Action a) {
         return NimboEngine::Move_OverTime(t, other, time, a);
     },
     true, false, true},
    {"Move_OverTime_Arc between points",
     [](SceneObject& t, SceneObject&, float time, Action a) {
         return NimboEngine::Move_OverTime_Arc(t, vec3(0.0f), vec3(4, 0, 0), time, a);
     },
     true, true, false},
    {"Move_OverTime_Arc to an object",
     [](SceneObject& t, SceneObject& other, float time, Action a) {
         return NimboEngine::Move_OverTime_Arc(t, other, time, a);
     },
     true, false, true},
    {"Move_ByArc",
     [](SceneObject& t, SceneObject&, float time, Action a) {
         return NimboEngine::Move_ByArc(t, vec3(4, 0, 0), 4.0f / time, 2.0f, true, a);
     },
     true, true, false},
    {"Rotate_OverTime",
     [](SceneObject& t, SceneObject& other, float time, Action) { return NimboEngine::Rotate_OverTime(t, other, time); },
     false, false, true},
};

class NimboFractionTest : public NimboEngineTest {
protected:
    struct Objects {
        SceneObject& t;
        SceneObject& other;
    };
    Objects makePair() {
        SceneObject& t = make("Moved");
        SceneObject& other = make("Other");
        other.transform().setPosition(vec3(4, 0, 0));
        return {t, other};
    }
};

TEST_F(NimboFractionTest, ZeroTimeRunsTheEndStepOnTheNextFrame) {
    for (const FractionCase& c : kFractionCases) {
        SCOPED_TRACE(c.name);
        calls = 0;
        auto [t, other] = makePair();
        RoutineHandle h = c.start(t, other, 0.0f, counter());
        EXPECT_TRUE(h.running());
        EXPECT_EQ(calls, 0);
        step();
        EXPECT_FALSE(h.running());
        EXPECT_EQ(calls, c.hasCallback ? 1 : 0);
    }
}

TEST_F(NimboFractionTest, MovedObjectGoneMidwayEndsWithoutCallback) {
    for (const FractionCase& c : kFractionCases) {
        SCOPED_TRACE(c.name);
        calls = 0;
        auto [t, other] = makePair();
        RoutineHandle h = c.start(t, other, 0.5f, counter());
        step();
        t.destroy();
        step();
        EXPECT_FALSE(h.running());
        step(4);
        EXPECT_EQ(calls, 0);
    }
}

TEST_F(NimboFractionTest, ChasedObjectGoneMidwayEndsWithoutCallbackAndLeavesTheMovedObject) {
    for (const FractionCase& c : kFractionCases) {
        if (!c.chasesOther) continue;
        SCOPED_TRACE(c.name);
        calls = 0;
        auto [t, other] = makePair();
        RoutineHandle h = c.start(t, other, 0.5f, counter());
        step();
        const vec3 position = positionOf(t);
        const glm::quat rotation = t.transform().rotation();
        other.destroy();
        step();
        EXPECT_FALSE(h.running());
        step(4);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(positionOf(t), position);
        EXPECT_EQ(t.transform().rotation(), rotation);
    }
}

// The effects without a final placement call back at the end without looking at the object;
// the ones that place it first find it gone and end silently.
TEST_F(NimboFractionTest, MovedObjectGoneDuringTheLastFrameStillGetsTheCallbackOnlyWithoutFinalPlacement) {
    for (const FractionCase& c : kFractionCases) {
        if (!c.hasCallback) continue;
        SCOPED_TRACE(c.name);
        calls = 0;
        auto [t, other] = makePair();
        RoutineHandle h = c.start(t, other, 0.5f, counter());
        step(3);  // f = 0.75
        t.destroy();
        step();  // f = 1
        EXPECT_FALSE(h.running());
        EXPECT_EQ(calls, c.placesAtEnd ? 0 : 1);
    }
}

// A negative time drives the fraction below 0, never to 1: the effect holds its start value,
// rewriting it every frame, until its object is gone.
TEST_F(NimboFractionTest, NegativeTimeHoldsTheStartValueEveryFrame) {
    SceneObject& scaled = make("Scaled");
    RoutineHandle scale = NimboEngine::Scale_OverTime(scaled, vec3(2.0f), vec3(5.0f), -1.0f, counter());
    SceneObject& moved = make("Moved");
    moved.transform().setPosition(vec3(1, 2, 3));
    RoutineHandle move = NimboEngine::Move_OverTime(moved, vec3(9, 9, 9), -1.0f, counter());

    for (int i = 0; i < 8; ++i) {
        scaled.transform().setLocalScale(vec3(7.0f));
        moved.transform().setPosition(vec3(7.0f));
        step();
        EXPECT_EQ(scaled.transform().localScale(), vec3(2.0f));
        EXPECT_EQ(positionOf(moved), vec3(1, 2, 3));
    }
    EXPECT_TRUE(scale.running());
    EXPECT_TRUE(move.running());

    scaled.destroy();
    moved.destroy();
    step();
    EXPECT_FALSE(scale.running());
    EXPECT_FALSE(move.running());
    EXPECT_EQ(calls, 0);
}

// The end test is "not below 1", so the 0 / 0 of a zero time in a frame without time ends the
// effect rather than leaving it running forever; any other effect stands still.
TEST_F(NimboFractionTest, ZeroTimeScaleFreezesEffectsButAZeroTimeStillEnds) {
    engine.time().setTimeScale(0.0f);
    SceneObject& moved = make("Moved");
    RoutineHandle move = NimboEngine::Move_OverTime(moved, vec3(4, 0, 0), 0.5f, counter());
    RoutineHandle delay = NimboEngine::Delay(0.125f, counter());
    SceneObject& scaled = make("Scaled");
    RoutineHandle instant = NimboEngine::Scale_OverTime(scaled, vec3(1.0f), vec3(3.0f), 0.0f, counter());

    step();
    EXPECT_FALSE(instant.running());
    EXPECT_EQ(scaled.transform().localScale(), vec3(3.0f));
    EXPECT_EQ(calls, 1);

    step(8);
    EXPECT_TRUE(move.running());
    EXPECT_TRUE(delay.running());
    EXPECT_EQ(positionOf(moved), vec3(0.0f));
    EXPECT_EQ(calls, 1);

    engine.time().setTimeScale(1.0f);
    step();
    EXPECT_EQ(positionOf(moved), vec3(1, 0, 0));
    EXPECT_EQ(calls, 2);  // the delay
}

// ---------------------------------------------------------------------------------------------
// Straight moves and scales over time

TEST_F(NimboEngineTest, MoveOverTimeStopsShortOfItsTargetWhileScaleOverTimeEndsOnIt) {
    SceneObject& moved = make("Moved");
    SceneObject& scaled = make("Scaled");
    vec3 positionAtCallback(-1.0f);
    vec3 scaleAtCallback(-1.0f);
    NimboEngine::Move_OverTime(moved, vec3(4, 0, 0), 0.5f, [&] { positionAtCallback = positionOf(moved); });
    NimboEngine::Scale_OverTime(scaled, vec3(1.0f), vec3(5.0f), 0.5f,
                                [&] { scaleAtCallback = scaled.transform().localScale(); });

    // f = 0 inside the call, then 0.25, 0.5, 0.75 on the next three frames.
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f}) {
        EXPECT_EQ(positionOf(moved), vec3(x, 0, 0));
        EXPECT_EQ(scaled.transform().localScale(), vec3(1.0f + x));
        EXPECT_EQ(positionAtCallback, vec3(-1.0f));
        step();
    }
    EXPECT_EQ(positionAtCallback, vec3(3, 0, 0));
    EXPECT_EQ(positionOf(moved), vec3(3, 0, 0));
    EXPECT_EQ(scaleAtCallback, vec3(5.0f));
}

TEST_F(NimboEngineTest, ScaleOverTimeWithoutStartBeginsAtTheCurrentScale) {
    SceneObject& t = make();
    t.transform().setLocalScale(vec3(2.0f));
    NimboEngine::Scale_OverTime(t, vec3(4.0f), 0.5f);
    step();
    EXPECT_EQ(t.transform().localScale(), vec3(2.5f));
}

TEST_F(NimboEngineTest, MoveOverTimeToAnObjectChasesItsCurrentPosition) {
    SceneObject& t = make("Moved");
    SceneObject& goal = make("Goal");
    goal.transform().setPosition(vec3(4, 0, 0));
    NimboEngine::Move_OverTime(t, goal, 0.5f, counter());
    step();
    EXPECT_EQ(positionOf(t), vec3(1, 0, 0));

    goal.transform().setPosition(vec3(0, 0, 8));
    step();
    EXPECT_EQ(positionOf(t), vec3(0, 0, 4));  // half way from the start to where the goal is now
    step(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(positionOf(t), vec3(0, 0, 6));
}

// ---------------------------------------------------------------------------------------------
// Arcs

TEST_F(NimboEngineTest, MoveByArcRisesArcYMagAtTheMiddleAndLandsOnTheTarget) {
    SceneObject& t = make();
    const glm::quat facing = engine::lookRotation(vec3(0, 0, -1));
    t.transform().setRotation(facing);
    // 4 units at 8 units/s: 0.5 s, so each frame adds 0.25 to the fraction.
    RoutineHandle h = NimboEngine::Move_ByArc(t, vec3(4, 0, 0), 8.0f, 2.0f, true, counter());
    EXPECT_TRUE(near(positionOf(t), vec3(0.0f)));
    EXPECT_EQ(t.transform().rotation(), facing);  // no travel yet, nothing to face

    step();  // f = 0.25
    const float h25 = 2.0f * std::sin(glm::radians(45.0f));
    EXPECT_TRUE(near(positionOf(t), vec3(1, h25, 0)));
    EXPECT_TRUE(near(t.transform().forward(), glm::normalize(vec3(1, h25, 0))));

    step();  // f = 0.5
    EXPECT_TRUE(near(positionOf(t), vec3(2, 2, 0)));
    EXPECT_TRUE(near(t.transform().forward(), glm::normalize(vec3(1, 2 - h25, 0))));

    step(2);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(positionOf(t), vec3(4, 0, 0));
}

TEST_F(NimboEngineTest, MoveByArcOnItsTargetLandsNextFrameAndWithoutSpeedNeverProgresses) {
    SceneObject& onTarget = make("OnTarget");
    onTarget.transform().setPosition(vec3(1, 2, 3));
    NimboEngine::Move_ByArc(onTarget, vec3(1, 2, 3), 5.0f, 2.0f, false, counter());
    EXPECT_EQ(calls, 0);
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(positionOf(onTarget), vec3(1, 2, 3));

    SceneObject& stuck = make("Stuck");
    RoutineHandle h = NimboEngine::Move_ByArc(stuck, vec3(4, 0, 0), 0.0f, 2.0f, true, counter());
    step(16);
    EXPECT_TRUE(h.running());
    EXPECT_EQ(positionOf(stuck), vec3(0.0f));
    EXPECT_EQ(calls, 1);
}

TEST_F(NimboEngineTest, MoveOverTimeArcBetweenPointsStartsAtFromAndLandsOnTheTarget) {
    SceneObject& t = make();
    t.transform().setPosition(vec3(9.0f));
    NimboEngine::Move_OverTime_Arc(t, vec3(0.0f), vec3(4, 0, 0), 0.5f, counter());
    EXPECT_EQ(positionOf(t), vec3(0.0f));  // the given start, not where the object was
    step(2);
    EXPECT_TRUE(near(positionOf(t), vec3(2, 1, 0)));
    step(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(positionOf(t), vec3(4, 0, 0));
}

TEST_F(NimboEngineTest, ArcHeightFollowsTheRawFractionSoANegativeTimeDipsBelowTheLine) {
    SceneObject& t = make();
    NimboEngine::Move_OverTime_Arc(t, vec3(0.0f), vec3(4, 0, 0), -0.5f);
    step();  // f = -0.25: the chord is held at its start, the arc is sin(-45 degrees)
    EXPECT_TRUE(near(positionOf(t), vec3(0, -std::sin(glm::radians(45.0f)), 0)));
}

TEST_F(NimboEngineTest, MoveOverTimeArcToAnObjectChasesItAndHasNoFinalPlacement) {
    SceneObject& t = make("Moved");
    SceneObject& goal = make("Goal");
    goal.transform().setPosition(vec3(4, 0, 0));
    NimboEngine::Move_OverTime_Arc(t, goal, 0.5f, counter());
    step();
    goal.transform().setPosition(vec3(0, 0, 8));
    step();
    EXPECT_TRUE(near(positionOf(t), vec3(0, 1, 4)));
    step(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(near(positionOf(t), vec3(0, std::sin(glm::radians(135.0f)), 6)));
}

// ---------------------------------------------------------------------------------------------
// Turning

TEST_F(NimboEngineTest, RotateOverTimeFollowsAMovingTargetAndKeepsItsLastTurnAtTheEnd) {
    SceneObject& from = make("Turner");
    SceneObject& target = make("Target");
    target.transform().setPosition(vec3(4, 0, 0));
    RoutineHandle h = NimboEngine::Rotate_OverTime(from, target, 0.5f);
    auto yawForward = [](float degrees) {
        return vec3(std::sin(glm::radians(degrees)), 0.0f, std::cos(glm::radians(degrees)));
    };
    EXPECT_TRUE(near(from.transform().forward(), yawForward(0.0f)));
    step();
    EXPECT_TRUE(near(from.transform().forward(), yawForward(22.5f)));

    target.transform().setPosition(vec3(-4, 0, 0));
    step();
    EXPECT_TRUE(near(from.transform().forward(), yawForward(-45.0f)));
    step();
    EXPECT_TRUE(near(from.transform().forward(), yawForward(-67.5f)));
    step();
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(near(from.transform().forward(), yawForward(-67.5f)));
}

// ---------------------------------------------------------------------------------------------
// UI resizing

TEST_F(NimboEngineTest, SizeOverTimeTestsBeforeItAppliesSoItNeverSetsTheTargetSize) {
    engine::RectTransform& rect = make("Panel").addComponent<engine::RectTransform>();
    vec2 sizeAtCallback(-1.0f);
    NimboEngine::Size_OverTime(rect, vec2(0.0f), vec2(8, 16), 0.5f, [&] { sizeAtCallback = rect.sizeDelta; });
    for (float c : {0.0f, 0.25f, 0.5f, 0.75f}) {
        EXPECT_EQ(rect.sizeDelta, vec2(8 * c, 16 * c));
        step();
    }
    EXPECT_EQ(sizeAtCallback, vec2(6, 12));
}

TEST_F(NimboEngineTest, SizeOverTimeWithNoTimeSetsTheStartAndCallsBackInsideTheCall) {
    for (float time : {0.0f, -1.0f}) {
        SCOPED_TRACE(time);
        calls = 0;
        engine::RectTransform& rect = make("Panel").addComponent<engine::RectTransform>();
        RoutineHandle h = NimboEngine::Size_OverTime(rect, vec2(3, 4), vec2(8, 16), time, counter());
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(h.running());
        EXPECT_EQ(rect.sizeDelta, vec2(3, 4));
    }
}

TEST_F(NimboEngineTest, SizeOverTimeWithoutStartBeginsAtTheCurrentSize) {
    engine::RectTransform& rect = make("Panel").addComponent<engine::RectTransform>();
    rect.sizeDelta = vec2(10, 20);
    NimboEngine::Size_OverTime(rect, vec2(20, 40), 0.5f);
    EXPECT_EQ(rect.sizeDelta, vec2(10, 20));
    step();
    EXPECT_EQ(rect.sizeDelta, vec2(12.5f, 25));
}

// ---------------------------------------------------------------------------------------------
// Moving by speed

TEST_F(NimboEngineTest, MoveBySpeedMakesItsFirstMoveInsideTheCallAndMayPassTheTarget) {
    step();  // the move inside the call uses the time of the last frame
    SceneObject& t = make();
    vec3 positionAtCallback(-1.0f);
    NimboEngine::Move_BySpeed(t, vec3(1.8f, 0, 0), 4.0f, [&] { positionAtCallback = positionOf(t); });
    EXPECT_EQ(positionOf(t), vec3(0.5f, 0, 0));
    for (float x : {1.0f, 1.5f, 2.0f}) {
        step();
        EXPECT_EQ(positionOf(t), vec3(x, 0, 0));
    }
    EXPECT_EQ(positionAtCallback, vec3(-1.0f));
    step();
    EXPECT_EQ(positionAtCallback, vec3(2, 0, 0));  // 0.2 past the target: no final placement
}

TEST_F(NimboEngineTest, MoveBySpeedOnItsTargetCallsBackInsideTheCallWithoutMoving) {
    step();
    SceneObject& t = make();
    t.transform().setPosition(vec3(1, 2, 3));
    RoutineHandle h = NimboEngine::Move_BySpeed(t, vec3(1, 2, 3), 4.0f, counter());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(positionOf(t), vec3(1, 2, 3));
}

TEST_F(NimboEngineTest, MoveBySpeedWithoutSpeedOrWithoutADirectionStandsStill) {
    step();
    SceneObject& noSpeed = make("NoSpeed");
    RoutineHandle still = NimboEngine::Move_BySpeed(noSpeed, vec3(4, 0, 0), 0.0f, counter());
    // 4 seconds of travel toward a point too close to give a direction: the object waits them out
    // in place instead of creeping along a made-up direction.
    SceneObject& tooClose = make("TooClose");
    RoutineHandle waiting = NimboEngine::Move_BySpeed(tooClose, vec3(0x1p-18f, 0, 0), 0x1p-20f, counter());
    step(16);
    EXPECT_TRUE(still.running());
    EXPECT_TRUE(waiting.running());
    EXPECT_EQ(positionOf(noSpeed), vec3(0.0f));
    EXPECT_EQ(positionOf(tooClose), vec3(0.0f));
    EXPECT_EQ(calls, 0);
    step(16);
    EXPECT_FALSE(waiting.running());
    EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------------------------------------
// Punches

TEST_F(NimboEngineTest, PunchWithOneTimeGivesEachPhaseHalfOfIt) {
    SceneObject& t = make();
    RoutineHandle h = NimboEngine::Punch_OverTime(t, vec3(2.0f), vec3(1.5f), 0.4f, counter());
    // A 0.125 s frame is 0.625 of a 0.2 s phase (it would be 0.3125 of a 0.4 s one).
    EXPECT_EQ(t.transform().localScale(), vec3(1.0f));
    step();
    EXPECT_TRUE(near(t.transform().localScale(), vec3(1.625f)));
    step();  // the first phase ends exactly on its target and the second starts from it
    EXPECT_EQ(t.transform().localScale(), vec3(2.0f));
    step();
    EXPECT_TRUE(near(t.transform().localScale(), vec3(1.6875f)));
    EXPECT_EQ(calls, 0);
    step();
    EXPECT_EQ(t.transform().localScale(), vec3(1.5f));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(h.running());
}

TEST_F(NimboEngineTest, PunchWithTwoTimesRunsEachPhaseForItsOwnTime) {
    SceneObject& t = make();
    t.transform().setLocalScale(vec3(3.0f));
    NimboEngine::Punch_OverTime(t, vec3(2.0f), 0.125f, vec3(0.0f), 0.5f, counter());
    step();
    EXPECT_EQ(t.transform().localScale(), vec3(2.0f));
    step(3);
    EXPECT_EQ(t.transform().localScale(), vec3(0.5f));
    EXPECT_EQ(calls, 0);
    step();
    EXPECT_EQ(t.transform().localScale(), vec3(0.0f));
    EXPECT_EQ(calls, 1);
}

TEST_F(NimboEngineTest, PunchOfAnObjectGoneInTheFirstPhaseEndsWithoutCallback) {
    SceneObject& t = make();
    RoutineHandle h = NimboEngine::Punch_OverTime(t, vec3(2.0f), vec3(1.0f), 0.5f, counter());
    step();
    t.destroy();
    step(6);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(calls, 0);
}

// ---------------------------------------------------------------------------------------------
// The effects that count time instead of a fraction call back at their end without looking at
// the object, but end silently when they find it gone earlier.

struct CountingCase {
    const char* name;
    std::function<RoutineHandle(SceneObject& t, Action action)> start;  // each ends on the 4th frame
};

const CountingCase kCountingCases[] = {
    {"Size_OverTime",
     [](SceneObject& t, Action a) {
         return NimboEngine::Size_OverTime(t.addComponent<engine::RectTransform>(), vec2(0.0f), vec2(8.0f), 0.5f, a);
     }},
    {"Move_BySpeed", [](SceneObject& t, Action a) { return NimboEngine::Move_BySpeed(t, vec3(2, 0, 0), 4.0f, a); }},
    {"Punch_OverTime",
     [](SceneObject& t, Action a) { return NimboEngine::Punch_OverTime(t, vec3(2.0f), vec3(1.0f), 0.5f, a); }},
};

TEST_F(NimboEngineTest, CountingEffectsCallBackForAnObjectGoneInTheLastFrameButNotForOneGoneEarlier) {
    step();  // gives Move_BySpeed's first move a frame time
    for (const CountingCase& c : kCountingCases) {
        SCOPED_TRACE(c.name);
        for (int goneAfter : {1, 3}) {
            SCOPED_TRACE(goneAfter);
            calls = 0;
            SceneObject& t = make();
            RoutineHandle h = c.start(t, counter());
            step(goneAfter);
            EXPECT_TRUE(h.running());
            t.destroy();
            step(4 - goneAfter);
            EXPECT_FALSE(h.running());
            EXPECT_EQ(calls, goneAfter == 3 ? 1 : 0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Delays

TEST_F(NimboEngineTest, DelayWithNoTimeCallsOnTheNextFrameNeverInsideTheCall) {
    for (float time : {0.0f, -1.0f}) {
        SCOPED_TRACE(time);
        calls = 0;
        RoutineHandle h = NimboEngine::Delay(time, counter());
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(h.running());
        step();
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(h.running());
    }
}

TEST_F(NimboEngineTest, DelayWaitsItsTimeAndAStoppedDelayNeverCalls) {
    NimboEngine::Delay(0.25f, counter());
    RoutineHandle stopped = NimboEngine::Delay(0.25f, [] { FAIL() << "a stopped delay called back"; });
    stopped.stop();
    step();
    EXPECT_EQ(calls, 0);
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(stopped.running());
}

// ---------------------------------------------------------------------------------------------
// Callbacks bound to the component they work for. The runner outlives panels and fighters:
// a step delayed for one destroyed since must not run on its freed memory (the sanitizer
// build caught every one of these as a use after free before callbacks knew their owner).

struct Waiter : engine::Component {
    int* done = nullptr;
    void onDone() { ++*done; }
};

TEST_F(NimboEngineTest, AnEffectWhoseOwnerIsDestroyedNeverCallsBackButTheEffectStillRuns) {
    struct Case {
        const char* name;
        std::function<RoutineHandle(SceneObject& t, Action action)> start;  // each ends within 4 frames
    };
    std::vector<Case> cases = {{"Delay", [](SceneObject&, Action a) { return NimboEngine::Delay(0.25f, a); }}};
    for (const CountingCase& c : kCountingCases) cases.push_back({c.name, c.start});
    for (const FractionCase& c : kFractionCases)
        if (c.hasCallback && !c.chasesOther)
            cases.push_back({c.name, [start = c.start, this](SceneObject& t, Action a) {
                                 return start(t, make("Other"), 0.25f, a);
                             }});
    step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool ownerDestroyed : {false, true}) {
            SCOPED_TRACE(ownerDestroyed);
            calls = 0;
            Waiter& owner = make("Panel").addComponent<Waiter>();
            owner.done = &calls;
            SceneObject& t = make("Moved");
            RoutineHandle h = c.start(t, Action(owner, [o = &owner] { o->onDone(); }));
            if (ownerDestroyed) owner.object().destroy();
            step(5);
            EXPECT_FALSE(h.running());
            EXPECT_EQ(calls, ownerDestroyed ? 0 : 1);
        }
    }
}

TEST_F(NimboEngineTest, ActionsWithoutAFunctionAreSkipped) {
    const Action empties[] = {Action(), Action(nullptr), Action(std::function<void()>())};
    for (const Action& a : empties) {
        EXPECT_FALSE(a);
        RoutineHandle h = NimboEngine::Delay(0.0f, a);
        step();
        EXPECT_FALSE(h.running());
    }
}

// ---------------------------------------------------------------------------------------------
// The runner

TEST_F(NimboEngineTest, RunnerIsMadeOnDemandInTheActiveSceneAndRemadeOnceDestroyed) {
    EXPECT_EQ(scene().find("NimboEngine"), nullptr);
    NimboEngine& first = NimboEngine::instance();
    EXPECT_EQ(&NimboEngine::instance(), &first);
    EXPECT_EQ(scene().find("NimboEngine"), &first.object());

    first.object().destroy();
    NimboEngine& second = NimboEngine::instance();
    EXPECT_NE(&second, &first);
    EXPECT_EQ(scene().find("NimboEngine"), &second.object());
}

TEST_F(NimboEngineTest, SceneLoadStopsEveryEffectWithoutCallbacksAndTheNextCallMakesAFreshRunner) {
    engine.scenes().add(0, "First", [](engine::Scene&) {});
    engine.scenes().add(1, "Second", [](engine::Scene&) {});
    engine.scenes().load(0);
    SceneObject& survivor = make("Survivor");
    survivor.keepAcrossLoads();  // so it is the runner's end, not the object's, that stops them
    const engine::Ref<NimboEngine> oldRunner = NimboEngine::instance();
    const RoutineHandle handles[] = {
        NimboEngine::Delay(0.25f, counter()),
        NimboEngine::Move_OverTime(survivor, vec3(4, 0, 0), 0.5f, counter()),
        NimboEngine::Punch_OverTime(survivor, vec3(2.0f), vec3(1.0f), 0.5f, counter()),
    };
    step();

    engine.scenes().load(1);
    EXPECT_FALSE(oldRunner);
    for (const RoutineHandle& h : handles) EXPECT_FALSE(h.running());
    const vec3 position = positionOf(survivor);
    step(8);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(positionOf(survivor), position);

    NimboEngine& runner = NimboEngine::instance();
    EXPECT_EQ(scene().name(), "Second");
    EXPECT_EQ(scene().find("NimboEngine"), &runner.object());
    NimboEngine::Delay(0.0f, counter());
    step();
    EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------------------------------------
// UI elements: what the effects do to a damage number is judged by where its glyphs are drawn.
// The 1080 x 1920 layout is shown on a 540 x 960 screen, half a pixel per canvas unit, so a move
// taken in canvas units instead of pixels lands at the wrong place.

class NimboUiTest : public NimboEngineTest {
protected:
    struct Box {
        vec2 min{INFINITY};
        vec2 max{-INFINITY};
    };

    void SetUp() override {
        SceneObject& canvas = make("Canvas");
        canvas.addComponent<engine::CanvasScaler>();
        canvas.addComponent<engine::Canvas>();
        SceneObject& panel = canvas.createChild("DamageTextPanel");
        auto& panelRect = panel.addComponent<engine::RectTransform>();
        panelRect.anchorMin = vec2(0.0f);
        panelRect.anchorMax = vec2(1.0f);
        panelRect.sizeDelta = vec2(0.0f);
        number = &makeNumber(panel, "Number");
    }

    engine::RectTransform& makeNumber(SceneObject& parent, const char* name) {
        SceneObject& o = parent.createChild(name);
        auto& rect = o.addComponent<engine::RectTransform>();
        rect.sizeDelta = {200.0f, 100.0f};
        auto& label = o.addComponent<engine::Label>();
        label.font = font;
        label.setText("128");
        return rect;
    }

    // The drawn glyphs' bounds, in pixels, as this frame's draw list has them.
    Box drawn() {
        list.build();
        Box b;
        for (const engine::UiVertex& v : list.vertices()) {
            b.min = glm::min(b.min, v.position);
            b.max = glm::max(b.max, v.position);
        }
        return b;
    }

    ::testing::AssertionResult drawnAt(const Box& expected, float tolerance = 1e-3f) {
        const Box b = drawn();
        if (b.min.x == INFINITY) return ::testing::AssertionFailure() << "nothing is drawn";
        if (glm::length(b.min - expected.min) <= tolerance && glm::length(b.max - expected.max) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "drawn from (" << b.min.x << ", " << b.min.y << ") to (" << b.max.x
                                             << ", " << b.max.y << "), not from (" << expected.min.x << ", "
                                             << expected.min.y << ") to (" << expected.max.x << ", " << expected.max.y
                                             << ")";
    }

    static Box moved(const Box& b, vec2 by) { return {b.min + by, b.max + by}; }
    static Box scaledAbout(const Box& b, vec2 pivot, float k) {
        return {pivot + (b.min - pivot) * k, pivot + (b.max - pivot) * k};
    }

    engine::Input input{engine, {540.0f, 960.0f}};
    std::shared_ptr<const engine::Font> font = engine::Font::load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    engine::UiDrawList list;
    engine::RectTransform* number = nullptr;
};

// How a damage number is shown: placed at its hit's projection, then drifted up and aside.
TEST_F(NimboUiTest, ADriftingNumberIsDrawnWhereTheMoveHasTakenItEachFrame) {
    const vec2 s{200.0f, 300.0f};
    number->setScreenPosition(s);
    const Box start = drawn();
    const vec3 target{s.x * 1.05f, s.y * 1.02f, 7.0f};  // the depth of a projection means nothing here
    NimboEngine::Move_OverTime(number->object(), target, 0.5f, counter());
    for (float f : {0.0f, 0.25f, 0.5f, 0.75f}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(drawnAt(moved(start, (vec2(target) - s) * f)));
        EXPECT_TRUE(near(vec3(number->screenPosition(), 0.0f), vec3(s + (vec2(target) - s) * f, 0.0f), 1e-3f));
        step();
    }
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(drawnAt(moved(start, (vec2(target) - s) * 0.75f))) << "no final placement, as for any object";
}

// The other moves take and give pixels too: up on the screen is up for an arc, and an element
// chased is chased to where it is drawn.
TEST_F(NimboUiTest, ArcsAndChasesMoveAnElementInScreenPixels) {
    const vec2 s{100.0f, 200.0f};
    const struct {
        const char* name;
        std::function<void(SceneObject& number, SceneObject& other)> start;
        vec2 halfway;  // the pivot's move at f = 0.5
        vec2 end;      // and once the effect is over
    } cases[] = {
        {"Move_ByArc",
         [&](SceneObject& n, SceneObject&) {
             NimboEngine::Move_ByArc(n, vec3(s + vec2(40, 0), 0), 80.0f, 30.0f, false);
         },
         {20, 30}, {40, 0}},
        {"Move_OverTime_Arc between points",
         [&](SceneObject& n, SceneObject&) {
             NimboEngine::Move_OverTime_Arc(n, vec3(s, 0), vec3(s + vec2(0, 40), 0), 0.5f);
         },
         {0, 21}, {0, 40}},
        {"Move_OverTime to an element", [&](SceneObject& n, SceneObject& o) { NimboEngine::Move_OverTime(n, o, 0.5f); },
         {60, -40}, {90, -60}},
        // Its first 10-pixel move is inside the call, by the length of the frame before.
        {"Move_BySpeed",
         [&](SceneObject& n, SceneObject&) { NimboEngine::Move_BySpeed(n, vec3(s + vec2(0, -100), 0), 80.0f); },
         {0, -30}, {0, -70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RectTransform& n = makeNumber(number->object(), c.name);
        n.setScreenPosition(s);
        engine::RectTransform& other = makeNumber(number->object(), "Other");
        other.setScreenPosition(s + vec2(120.0f, -80.0f));
        other.object().setActive(false);  // drawn or not, it has its place
        c.start(n.object(), other.object());
        step(2);
        EXPECT_TRUE(near(vec3(n.screenPosition() - s, 0.0f), vec3(c.halfway, 0.0f), 1e-3f));
        step(4);
        EXPECT_TRUE(near(vec3(n.screenPosition() - s, 0.0f), vec3(c.end, 0.0f), 1e-3f));
        n.object().destroy();
        other.object().destroy();
        step();
    }
}

// A number that pops: the scale effects scale what is drawn, about the element's pivot.
TEST_F(NimboUiTest, ScaleEffectsDrawTheElementBiggerAboutItsPivot) {
    number->setScreenPosition({270.0f, 480.0f});
    const vec2 pivot = number->screenPosition();
    const Box start = drawn();
    NimboEngine::Scale_OverTime(number->object(), vec3(1.0f), vec3(3.0f), 0.5f);
    for (float k : {1.0f, 1.5f, 2.0f, 2.5f, 3.0f}) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(drawnAt(scaledAbout(start, pivot, k)));
        step();
    }
    NimboEngine::Punch_OverTime(number->object(), vec3(4.0f), 0.125f, vec3(1.0f), 0.125f);
    step();
    EXPECT_TRUE(drawnAt(scaledAbout(start, pivot, 4.0f)));
    step();
    EXPECT_TRUE(drawnAt(start)) << "and back to its size";
}

// On screen: a number moved and popped at once is drawn, by the real renderer, at its moved
// place and its grown size. A white square stands for it, so its edges are plain to find.
class NimboOnScreenTest : public testsupport::GlTest {};

TEST_F(NimboOnScreenTest, AMovedAndPoppedElementIsDrawnThereAndBigger) {
    camera({0, 0, -5}, {0, 0, 0}).backgroundColor = {0, 0, 0, 1};
    engine::Input input(engine, glm::vec2(world.screenSize()));  // 270 x 480: a quarter pixel per unit
    SceneObject& canvas = make("Canvas");
    canvas.addComponent<engine::CanvasScaler>();
    canvas.addComponent<engine::Canvas>();
    SceneObject& number = canvas.createChild("Number");
    auto& rect = number.addComponent<engine::RectTransform>();
    rect.sizeDelta = {200.0f, 200.0f};  // 50 pixels across
    number.addComponent<engine::Image>();
    rect.setScreenPosition({60.0f, 100.0f});

    NimboEngine::Move_OverTime(number, vec3(180.0f, 340.0f, 0.0f), 0.5f);
    NimboEngine::Scale_OverTime(number, vec3(1.0f), vec3(2.0f), 0.5f);
    frames(2, kStep);  // f = 0.5: the pivot at (120, 220), 75 pixels across
    const engine::Screenshot s = engine::Screenshot::capture(world.screenSize());
    const glm::u8vec4 white(255), black(0, 0, 0, 255);
    EXPECT_EQ(s.at(120, 220), white) << "at its moved place";
    EXPECT_EQ(s.at(120 + 35, 220), white) << "wider than its own 25 pixels each side";
    EXPECT_EQ(s.at(120, 220 - 35), white);
    EXPECT_EQ(s.at(120 + 40, 220), black) << "but no wider than 37.5";
    EXPECT_EQ(s.at(60, 100), black) << "nothing left where it started";
}

// ---------------------------------------------------------------------------------------------
// Random directions

TEST_F(NimboEngineTest, RandomV3XZIsAHorizontalUnitVectorSpreadAllAround) {
    bool quadrant[2][2] = {};
    for (int i = 0; i < 1000; ++i) {
        const vec3 d = NimboEngine::RandomV3_XZ();
        ASSERT_EQ(d.y, 0.0f);
        ASSERT_NEAR(glm::length(d), 1.0f, 1e-6f);
        quadrant[d.x >= 0.0f][d.z >= 0.0f] = true;
    }
    EXPECT_TRUE(quadrant[0][0] && quadrant[0][1] && quadrant[1][0] && quadrant[1][1]);
}

}  // namespace
