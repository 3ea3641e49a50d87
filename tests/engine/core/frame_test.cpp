// The frame as Engine::frame documents it: what runs in which order, and how many fixed steps
// a run of frame times holds.

#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "tests/engine/core/journal.h"

using engine::Routine;
using engine::SceneObject;
using engine::Wait;
using enginetest::Journal;
using enginetest::Recorder;
using testing::ElementsAre;

namespace {

// Stands in for the input, physics and render systems, writing into the same journal as the
// components so that one list shows the order of both. It keeps a reference, so the journal must
// outlive it.
class Probe : public engine::System {
public:
    explicit Probe(Journal& j) : journal(j) {}
    void input() override { journal.push_back("input"); }
    void physicsStep(float dt) override {
        journal.push_back("physics");
        ++steps;
        lastStep = dt;
    }
    void render() override { journal.push_back("render"); }

    Journal& journal;
    int steps = 0;
    float lastStep = 0.0f;
};

class EngineFrameTest : public enginetest::JournalTest {
protected:
    Probe probe{journal};
    void SetUp() override { engine.addSystem(probe); }
};

// Logs `name` after each wake-up, never before the first wait. The name is taken by value because
// the coroutine outlives the call: a reference to the caller's temporary string would dangle after
// the first suspension.
Routine waitLoop(Journal* j, Wait (*wait)(), std::string name) {
    for (;;) {
        co_await wait();
        j->push_back(name);
    }
}

TEST_F(EngineFrameTest, OneFrameRunsItsStepsInTheDocumentedOrder) {
    engine.scenes().add(1, "Next", [this](engine::Scene&) { journal.push_back("load"); });
    SceneObject& o = make("Probe");
    Recorder& c = record(o, "C");
    c.recordFixedSteps = true;
    SceneObject& victim = make("Victim");
    record(victim, "V").recordFrameSteps = false;
    // Both objects must survive the load of scene 1, which comes first in the measured frame;
    // otherwise their later entries would not appear in this order.
    o.keepAcrossLoads();
    victim.keepAcrossLoads();
    frame(0.0f);  // starts everything, holds no fixed step

    c.startRoutine(waitLoop(&journal, &Wait::endOfFrame, "routine.endOfFrame"));
    c.startRoutine(waitLoop(&journal, &Wait::nextFrame, "routine.nextFrame"));
    c.startRoutine(waitLoop(&journal, &Wait::fixedStep, "routine.fixedStep"));
    // Requested before the frame, yet the disable and destroy entries come last, since destruction
    // is carried out at the end of the frame.
    victim.destroy();
    engine.scenes().loadAsync(1);
    // Drops the entries from start-up, so the list below holds one frame only.
    take();

    // A fixed step is 0.02 s, so 0.025 holds one and leaves 0.005 over.
    frame(0.025f);  // exactly one fixed step
    EXPECT_THAT(take(), ElementsAre("load", "input", "C.fixed", "physics", "routine.fixedStep", "C.update",
                                    "routine.nextFrame", "C.late", "render", "routine.endOfFrame", "V.disable",
                                    "V.destroy"));
}

// frameTimes and fixedSteps run in parallel, one entry per frame. The name becomes part of the
// gtest test name, so keep it to letters and digits.
struct FixedCase {
    const char* name;
    float timeScale;
    std::vector<float> frameTimes;
    std::vector<int> fixedSteps;  // per frame
};
void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.name; }

class EngineFixedStepTest : public EngineFrameTest, public testing::WithParamInterface<FixedCase> {};

TEST_P(EngineFixedStepTest, FrameTimesGiveTheseFixedSteps) {
    const FixedCase& p = GetParam();
    Recorder& c = record(make(), "C");
    c.recordFrameSteps = false;
    int fixedUpdates = 0;
    c.onFixedUpdateDo = [&](Recorder&) {
        ++fixedUpdates;
        EXPECT_TRUE(engine.time().inFixedStep());
        // Within a fixed step deltaTime() is the step itself, whatever the frame time or time
        // scale.
        EXPECT_EQ(engine.time().deltaTime(), engine::Time::kFixedStep);
    };
    frame(0.0f);  // start
    engine.time().setTimeScale(p.timeScale);

    std::vector<int> steps;
    for (float dt : p.frameTimes) {
        // Both counters restart for each frame, so they give steps per frame, and their equality
        // shows one fixed update for every physics step.
        probe.steps = 0;
        fixedUpdates = 0;
        frame(dt);
        steps.push_back(probe.steps);
        EXPECT_EQ(fixedUpdates, probe.steps);
    }
    EXPECT_EQ(steps, p.fixedSteps);
    // When the last frame held no step, lastStep is left from an earlier frame or still 0, so it
    // is not checked.
    if (probe.steps > 0) {
        EXPECT_EQ(probe.lastStep, engine::Time::kFixedStep);
    }
}

// With the time scale at 2, the first frame adds 0.03125 s: one step, 0.01125 left. The second
// brings that to 0.0425, so two steps. In the last case the NaN frame must leave the carried time
// untouched, or the 0.025 after it could not give its one step.
INSTANTIATE_TEST_SUITE_P(
    Frames, EngineFixedStepTest,
    testing::Values(
        // 1/64, then the remainder carries: 0.03125 -> 1 (0.01125 left), 0.07375 -> 3, ...
        FixedCase{"RemainderCarriesOver", 1.0f, {0.015625f, 0.015625f, 0.0625f, 0.01f, 0.05f}, {0, 1, 3, 1, 2}},
        // A stall is cut to 1/3 s: 16 steps, then 17 with the carried remainder.
        FixedCase{"LongFrameIsCutToAThird", 1.0f, {1.0f, 5.0f}, {16, 17}},
        FixedCase{"ScaledTimeFeedsTheSteps", 2.0f, {0.015625f, 0.015625f}, {1, 2}},
        FixedCase{"TimeScaleZeroHoldsNoSteps", 0.0f, {0.1f, 0.3f, 1.0f}, {0, 0, 0}},
        FixedCase{"NegativeOrNaNFrameHasNoTime",
                  1.0f,
                  {-1.0f, std::numeric_limits<float>::quiet_NaN(), 0.025f},
                  {0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

Routine waitSeconds(Journal* j, float s) {
    co_await Wait::seconds(s);
    j->push_back("seconds");
}

TEST_F(EngineFrameTest, TimeScaleZeroFreezesSecondsButFramesGoOn) {
    Recorder& c = record(make(), "C");
    c.recordFrameSteps = false;
    frame();
    engine.time().setTimeScale(0.0f);
    c.startRoutine(waitSeconds(&journal, kFrame));
    c.startRoutine(waitLoop(&journal, &Wait::nextFrame, "tick"));
    take();

    const double before = engine.time().time();
    // The tick routine wakes in the very first of these frames, so ten frames give ten ticks. The
    // other routine waits for game time, which stands still.
    frames(10);
    EXPECT_EQ(enginetest::count(journal, "tick"), 10);
    EXPECT_EQ(enginetest::count(journal, "seconds"), 0);
    EXPECT_EQ(engine.time().time(), before);
    EXPECT_EQ(engine.time().frameDeltaTime(), 0.0f);
    EXPECT_EQ(engine.time().unscaledDeltaTime(), kFrame);

    engine.time().setTimeScale(1.0f);
    take();
    // The wait was for one frame's worth of game time, so a single frame at normal scale completes
    // it.
    frame();
    EXPECT_EQ(enginetest::count(journal, "seconds"), 1);
}

}  // namespace
