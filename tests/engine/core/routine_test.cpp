// Routines: when each kind of wait resumes, joins, and every way a routine is stopped.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "tests/engine/core/journal.h"

using engine::Component;
using engine::Routine;
using engine::RoutineHandle;
using engine::SceneObject;
using engine::Wait;
using enginetest::Journal;
using enginetest::Recorder;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Puts the component under test on a child object and gives the tests a journal of routine lines
// alone. Tests start routines on component, step the engine with frame() or frames(), then compare
// take() with the lines they expect.
class RoutineTest : public enginetest::JournalTest {
protected:
    // The owner is a child, so a parent can take it out of the hierarchy.
    SceneObject& parent = make("Parent");
    // Members are initialised in the order they are declared, so parent has to stay above owner,
    // and owner above component.
    SceneObject& owner = parent.createChild("Owner");
    Recorder& component = quiet(owner, "A");

    // Adds a recorder with its per-frame entries switched off. The label should be a single
    // capital letter, because take() recognises lifecycle lines by it.
    Recorder& quiet(SceneObject& o, std::string label) {
        Recorder& r = record(o, std::move(label));
        r.recordFrameSteps = false;
        return r;
    }
    std::uint64_t frameCount() { return engine.time().frameCount(); }

    // The routines' own lines; the owner's lifecycle steps are tested elsewhere.
    Journal take() {
        Journal all = JournalTest::take();
        // Owners are labelled with one capital letter; routine lines are lower case.
        auto lifecycle = [](const std::string& l) {
            // "A.something" is dropped, while "tick", "a@3" and "inner.end" stay because they
            // start in lower case. The cast is needed because isupper is undefined for negative
            // char values.
            return l.size() > 2 && std::isupper(static_cast<unsigned char>(l[0])) && l[1] == '.';
        };
        all.erase(std::remove_if(all.begin(), all.end(), lifecycle), all.end());
        return all;
    }
};

// Writes into the journal when the routine's frame is torn down, i.e. its locals are destroyed.
struct Guard {
    // Not owned: the journal has to outlive the routine's frame, because the destructor writes to
    // it.
    Journal* journal;
    ~Guard() { journal->push_back("locals.destroyed"); }
};

// The fixture's frame length, for the tables below.
constexpr float kFrame = 1.0f / 64.0f;

// A free function, since the coroutines below are not members of the fixture and cannot reach its
// engine.
std::uint64_t currentFrame() { return engine::Engine::get().time().frameCount(); }

// The wait is passed as a function and built inside the routine's first step, so its time counts
// from the start of the routine and not from when a table was built. The function is held by value
// in the coroutine frame; resumedAt is only pointed to and has to outlive the routine.
Routine waitOnce(std::function<Wait()> wait, std::uint64_t* resumedAt) {
    co_await wait();
    *resumedAt = currentFrame();
}

// Never ends by itself, so "locals.destroyed" in the journal can only come from the routine being
// stopped or torn down. The first step stops at the wait without writing, so the first "tick"
// comes in the next frame.
Routine ticking(Journal* j) {
    Guard g{j};
    for (;;) {
        co_await Wait::nextFrame();
        j->push_back("tick");
    }
}

TEST_F(RoutineTest, FirstStepRunsInsideStartRoutine) {
    // The journal comes in as a parameter and not as a capture: parameters are kept in the
    // coroutine frame, while captures stay in the lambda object and are gone once that is.
    auto steps = [](Journal* j) -> Routine {
        j->push_back("first");
        co_await Wait::nextFrame();
        j->push_back("second");
    };
    const RoutineHandle h = component.startRoutine(steps(&journal));
    EXPECT_THAT(take(), ElementsAre("first"));
    EXPECT_TRUE(h.running());
    frame();
    EXPECT_THAT(take(), ElementsAre("second"));
    EXPECT_FALSE(h.running());
}

struct WaitCase {
    const char* name;
    std::function<Wait()> wait;
    bool startedInUpdate;  // else between frames, before frame 1
    float timeScale;
    // Counted from 1, the first frame run after the fixture is set up; 0 in resumedAt means not
    // resumed yet.
    std::uint64_t resumesInFrame;
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class RoutineWaitTest : public RoutineTest, public testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesInTheFrameItShould) {
    const WaitCase& p = GetParam();
    engine.time().setTimeScale(p.timeScale);
    std::uint64_t resumedAt = 0;
    RoutineHandle h;
    auto begin = [&] { h = component.startRoutine(waitOnce(p.wait, &resumedAt)); };
    if (p.startedInUpdate) {
        component.onUpdateDo = [&](Recorder& self) {
            begin();
            // Clears the hook so the routine starts in frame 1 only. This has to stay the last
            // statement, because the assignment can destroy the lambda that is running.
            self.onUpdateDo = nullptr;
        };
    } else {
        begin();
    }
    while (frameCount() < p.resumesInFrame - 1) frame();
    // The loop stops one frame short of the expected one. For a case due in frame 1 it runs no
    // frame at all, so this then checks that the wait did not finish inside startRoutine.
    EXPECT_EQ(resumedAt, 0u) << "resumed early, in frame " << resumedAt;
    frame();
    EXPECT_EQ(resumedAt, p.resumesInFrame);
    EXPECT_FALSE(h.running());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RoutineWaitTest,
    testing::Values(
        WaitCase{"NextFrame", &Wait::nextFrame, false, 1.0f, 1},
        WaitCase{"NextFrameFromUpdate", &Wait::nextFrame, true, 1.0f, 2},
        WaitCase{"ZeroSecondsWaitsOneFrame", [] { return Wait::seconds(0.0f); }, false, 1.0f, 1},
        WaitCase{"ZeroSecondsFromUpdate", [] { return Wait::seconds(0.0f); }, true, 1.0f, 2},
        WaitCase{"NegativeSecondsWaitOneFrame", [] { return Wait::seconds(-1.0f); }, true, 1.0f, 2},
        WaitCase{"ThreeFramesOfSeconds", [] { return Wait::seconds(3 * kFrame); }, false,
                 1.0f, 3},
        WaitCase{"ThreeFramesOfSecondsFromUpdate",
                 [] { return Wait::seconds(3 * kFrame); }, true, 1.0f, 4},
        WaitCase{"PartFrameRoundsUpToTheFrameItRunsOut",
                 [] { return Wait::seconds(2.5f * kFrame); }, true, 1.0f, 4},
        WaitCase{"SecondsAreScaledHalfSpeed", [] { return Wait::seconds(2 * kFrame); },
                 false, 0.5f, 4},
        WaitCase{"SecondsAreScaledDoubleSpeed", [] { return Wait::seconds(4 * kFrame); },
                 false, 2.0f, 2},
        WaitCase{"UntilAlreadyTrueWaitsForTheNextFrame", [] { return Wait::until([] { return true; }); }, false,
                 1.0f, 1},
        WaitCase{"UntilFromUpdate", [] { return Wait::until([] { return true; }); }, true, 1.0f, 2},
        WaitCase{"EndOfFrameFromUpdateIsThisFrame", &Wait::endOfFrame, true, 1.0f, 1},
        WaitCase{"EndOfFrame", &Wait::endOfFrame, false, 1.0f, 1},
        // 1/64 s frames: the accumulator first holds a 0.02 s step in frame 2.
        WaitCase{"FixedStep", &Wait::fixedStep, false, 1.0f, 2},
        WaitCase{"FixedStepFromUpdate", &Wait::fixedStep, true, 1.0f, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A wait for seconds ends in the first frame whose game time has reached it, at a frame step
// that is no exact float (1/60 s) and at an uneven one: float steps that add up to a little
// less than the wait must not hold it a whole frame longer.
struct DueCase {
    const char* name;
    float seconds;
    // Frame n uses entry (n - 1) modulo the size, so a single entry means a constant step.
    std::vector<float> steps;  // repeated, frame after frame
    std::uint64_t resumesInFrame;
};
void PrintTo(const DueCase& c, std::ostream* os) { *os << c.name; }

class RoutineDueTest : public RoutineTest, public testing::WithParamInterface<DueCase> {};

TEST_P(RoutineDueTest, SecondsEndInTheFirstFrameTheyAreDue) {
    const DueCase& p = GetParam();
    std::uint64_t resumedAt = 0;
    component.startRoutine(waitOnce([&] { return Wait::seconds(p.seconds); }, &resumedAt));
    // The limit of 1000 frames ends the loop if the wait never resumes; resumedAt is then still 0
    // and the check below fails.
    for (std::size_t i = 0; resumedAt == 0 && frameCount() < 1000; ++i) frame(p.steps[i % p.steps.size()]);
    EXPECT_EQ(resumedAt, p.resumesInFrame);
}

const std::vector<float> k60Hz{1.0f / 60.0f};
// Game time after each frame runs 0.01, 0.04, 0.05, 0.08, 0.09, 0.12. A wait of 0.1 s therefore
// ends in frame 6, past its due time, while 0.2 s is reached exactly by five pairs of 0.04 s, in
// frame 10.
const std::vector<float> kUneven{0.01f, 0.03f};
INSTANTIATE_TEST_SUITE_P(
    Steps, RoutineDueTest,
    testing::Values(DueCase{"TenthAt60Hz", 0.1f, k60Hz, 6}, DueCase{"FifthAt60Hz", 0.2f, k60Hz, 12},
                    DueCase{"SecondAt60Hz", 1.0f, k60Hz, 60}, DueCase{"TwoSecondsAt60Hz", 2.0f, k60Hz, 120},
                    DueCase{"UnevenSteps", 0.2f, kUneven, 10}, DueCase{"UnevenStepsPastTheWait", 0.1f, kUneven, 6},
                    DueCase{"UnevenStepsLong", 2.0f, kUneven, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// Resume order within a frame: seeded runs are recorded with it, so it is pinned here. Every
// wait served by the frame's routine phase has a place in one order: a wait begun before that
// phase (in a fixed step, in an update) goes in front of the older ones, one begun in the phase
// takes the place of the wait its routine resumed from, one begun after it goes at the back.
// Waits for seconds that come due in the same frame resume in that order, whatever their due
// times.
Routine named(Journal* j, std::string name, std::function<Wait()> wait) {
    co_await wait();
    // Name and frame go into one entry, such as "a@3", so a single list comparison checks both the
    // order and the timing.
    j->push_back(fmt::format("{}@{}", name, currentFrame()));
}

// The count may be fractional: begun between frames, 2.1, 2.5 and 2.9 all come due in frame 3,
// which gives waits with different due times in the same frame.
std::function<Wait()> frameSeconds(float frames) {
    return [frames] { return Wait::seconds(frames * kFrame); };
}

struct OrderStart {
    enum When : std::uint8_t { Before, Update, Late } when;  // between frames; in a frame's update or late update
    // Not read for Before, whose routines all start ahead of frame 1.
    std::uint64_t inFrame;
    const char* name;
    std::function<Wait()> wait;
};
struct OrderCase {
    const char* name;
    std::vector<OrderStart> starts;
    std::vector<std::string> resumed;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class RoutineOrderTest : public RoutineTest, public testing::WithParamInterface<OrderCase> {};

// Starts the routines of a case at their set moments and compares everything they wrote with the
// expected list. Within one moment they start in table order, so the position of a row matters
// only against rows with the same When and frame.
TEST_P(RoutineOrderTest, WaitsResumeInTheOrderOfTheirPlaces) {
    auto startAll = [&](OrderStart::When when) {
        for (const OrderStart& s : GetParam().starts)
            if (s.when == when && (when == OrderStart::Before || s.inFrame == frameCount()))
                component.startRoutine(named(&journal, s.name, s.wait));
    };
    startAll(OrderStart::Before);
    component.onUpdateDo = [&](Recorder&) { startAll(OrderStart::Update); };
    component.onLateUpdateDo = [&](Recorder&) { startAll(OrderStart::Late); };
    // The expected lines end by frame 3. The extra frames let a wait that resumes late show up
    // with a wrong frame number instead of just missing.
    frames(8);
    EXPECT_EQ(take(), GetParam().resumed);
}

using S = OrderStart;
// Traced for SleepersAndPolledWaitsInterleave: a is first alone. In frame 1, c goes in front from
// the update and e to the back from the late update, giving c, a, e. In frame 2, b goes in front
// and d to the back, giving b, c, a, e, d, and all five are due in frame 3. In
// BegunInUpdateGoesInFront, c and d start in the same update and go in front of b together,
// keeping their own order.
INSTANTIATE_TEST_SUITE_P(
    Places, RoutineOrderTest,
    testing::Values(
        OrderCase{"DueTimesDoNotReorderOneFrame",
                  {{S::Before, 0, "a", frameSeconds(2.9f)},
                   {S::Before, 0, "b", frameSeconds(2.1f)},
                   {S::Before, 0, "c", frameSeconds(2.5f)}},
                  {"a@3", "b@3", "c@3"}},
        OrderCase{"BegunInUpdateGoesInFront",
                  {{S::Before, 0, "a", frameSeconds(3.0f)},
                   {S::Update, 1, "b", frameSeconds(2.0f)},
                   {S::Update, 2, "c", frameSeconds(1.0f)},
                   {S::Update, 2, "d", frameSeconds(1.0f)}},
                  {"c@3", "d@3", "b@3", "a@3"}},
        OrderCase{"BegunInLateUpdateGoesAtTheBack",
                  {{S::Late, 1, "b", frameSeconds(2.0f)},
                   {S::Before, 0, "a", frameSeconds(3.0f)},
                   {S::Update, 1, "c", frameSeconds(2.0f)}},
                  {"c@3", "a@3", "b@3"}},
        OrderCase{"KindsShareOneOrder",
                  {{S::Before, 0, "a", &Wait::nextFrame},
                   {S::Before, 0, "b", frameSeconds(1.0f)},
                   {S::Before, 0, "c", [] { return Wait::until([] { return true; }); }},
                   {S::Before, 0, "d", frameSeconds(0.0f)},
                   {S::Update, 1, "e", frameSeconds(1.0f)},
                   {S::Update, 1, "f", &Wait::nextFrame},
                   {S::Late, 1, "g", [] { return Wait::until([] { return true; }); }},
                   {S::Late, 1, "h", frameSeconds(1.0f)}},
                  {"a@1", "b@1", "c@1", "d@1", "e@2", "f@2", "g@2", "h@2"}},
        OrderCase{"SleepersAndPolledWaitsInterleave",
                  {{S::Before, 0, "a", frameSeconds(3.0f)},
                   {S::Update, 2, "b", &Wait::nextFrame},
                   {S::Update, 1, "c", frameSeconds(2.0f)},
                   {S::Late, 2, "d", &Wait::nextFrame},
                   {S::Late, 1, "e", frameSeconds(2.0f)}},
                  {"b@3", "c@3", "a@3", "e@3", "d@3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A routine that starts another in its step: the new one's wait and the routine's own next wait
// both take the place of the wait it resumed from, in the order they were begun.
Routine parentOfOne(Journal* j, Component* owner) {
    co_await Wait::nextFrame();
    // The child runs up to its first wait inside this call, so its wait is begun before the
    // parent's next one and resumes ahead of it.
    owner->startRoutine(named(j, "child", frameSeconds(1.0f)));
    co_await Wait::seconds(kFrame);
    j->push_back(fmt::format("parent@{}", currentFrame()));
}

// The parent resumes in frame 1 between a and b. The child's wait and the parent's new one both
// take that place and both last one frame, so in frame 2 they come out between a and b, the child
// first.
TEST_F(RoutineTest, WaitsBegunInAResumedStepTakeItsPlace) {
    component.startRoutine(named(&journal, "a", frameSeconds(2.0f)));
    component.startRoutine(parentOfOne(&journal, &component));
    component.startRoutine(named(&journal, "b", frameSeconds(2.0f)));
    frames(3);
    EXPECT_THAT(take(), ElementsAre("a@2", "child@2", "parent@2", "b@2"));
}

// Many waits begun in one place, frame after frame, still keep their place between the
// neighbours they were begun between.
Routine parentEveryFrame(Journal* j, Component* owner) {
    auto child = [](Journal* j) -> Routine {
        co_await Wait::nextFrame();
        j->push_back("child");
    };
    for (;;) {
        co_await Wait::nextFrame();
        j->push_back("parent");
        // The child's wait is begun before the loop comes round to the parent's own, so in the
        // next frame "child" is written ahead of "parent". The first frame has no child yet.
        owner->startRoutine(child(j));
    }
}

Routine tickingAs(Journal* j, std::string name) {
    for (;;) {
        // A wait of zero seconds still lasts one frame, so this loop writes once per frame and
        // does not spin. It also sets waits for seconds beside the nextFrame waits of
        // parentEveryFrame.
        co_await Wait::seconds(0.0f);
        j->push_back(name);
    }
}

TEST_F(RoutineTest, OrderHoldsThroughHundredsOfWaitsBegunInOnePlace) {
    component.startRoutine(tickingAs(&journal, "a"));
    component.startRoutine(parentEveryFrame(&journal, &component));
    component.startRoutine(tickingAs(&journal, "b"));
    frame();
    EXPECT_THAT(take(), ElementsAre("a", "parent", "b"));
    // Each round puts two new waits between the same two neighbours, so any scheme for marking
    // places has to cope with 600 of them in one spot.
    for (int i = 0; i < 300; ++i) {
        frame();
        ASSERT_THAT(take(), ElementsAre("a", "child", "parent", "b")) << "frame " << frameCount();
    }
}

TEST_F(RoutineTest, UntilIsCheckedOncePerFrameFromTheNextFrameOn) {
    int checks = 0;
    bool open = false;
    std::uint64_t resumedAt = 0;
    const RoutineHandle h = component.startRoutine(waitOnce(
        [&] {
            return Wait::until([&] {
                ++checks;
                return open;
            });
        },
        &resumedAt));
    // Starting the routine does not evaluate the condition, not even once.
    EXPECT_EQ(checks, 0);
    frames(3);
    EXPECT_EQ(checks, 3);
    EXPECT_TRUE(h.running());
    open = true;
    frame();
    EXPECT_EQ(resumedAt, 4u);
    EXPECT_EQ(checks, 4);
    frame();
    // Once the wait has ended, the condition is not called again. It holds references to locals of
    // this test.
    EXPECT_EQ(checks, 4);
}

// With frames at 0 the loop never waits, so the routine runs to its end inside startRoutine.
Routine inner(Journal* j, int frames) {
    j->push_back("inner.begin");
    for (int i = 0; i < frames; ++i) co_await Wait::nextFrame();
    j->push_back("inner.end");
}

Routine outer(Journal* j, Component* owner, int frames) {
    const RoutineHandle h = owner->startRoutine(inner(j, frames));
    // Awaiting a handle joins that routine: outer goes on once inner has ended, or straight away
    // if it already has.
    co_await h;
    j->push_back(fmt::format("outer.joined@{}", currentFrame()));
}

TEST_F(RoutineTest, JoiningAFinishedRoutineContinuesAtOnce) {
    component.startRoutine(outer(&journal, &component, 0));
    // Frame 0 means that nothing had to be stepped: the inner routine, the join and the line after
    // it all ran inside startRoutine.
    EXPECT_THAT(take(), ElementsAre("inner.begin", "inner.end", "outer.joined@0"));
}

TEST_F(RoutineTest, JoiningARunningRoutineResumesWhenItEnds) {
    const RoutineHandle h = component.startRoutine(outer(&journal, &component, 2));
    frame();
    EXPECT_THAT(take(), ElementsAre("inner.begin"));
    EXPECT_TRUE(h.running());
    frame();
    // The join resumes in the same frame in which the inner routine ends, not one frame later.
    EXPECT_THAT(take(), ElementsAre("inner.end", "outer.joined@2"));
    EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, RoutineStoppedWhileJoiningStaysStoppedWhenTheOtherEnds) {
    Recorder& other = quiet(make("Other"), "B");
    auto joins = [](Journal* j, Component* worker) -> Routine {
        Guard g{j};
        // The inner routine belongs to a component on another object, so destroying owner stops
        // only the one that is joining.
        co_await worker->startRoutine(inner(j, 2));
        j->push_back("joined");
    };
    const RoutineHandle h = component.startRoutine(joins(&journal, &other));
    frame();
    owner.destroy();
    EXPECT_FALSE(h.running());
    frames(3);
    // The locals go when the owner is destroyed, after one frame. The inner routine still ends in
    // frame 2, and a missing "joined" shows that its end did not resume the stopped one.
    EXPECT_THAT(take(), ElementsAre("inner.begin", "locals.destroyed", "inner.end"));
}

struct StopCase {
    const char* name;
    // A plain function pointer, so the entries have to be lambdas without captures; everything
    // they act on comes in through the handle and the component.
    void (*stop)(RoutineHandle h, Recorder& owner);
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class RoutineStopTest : public RoutineTest, public testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStopTest, StoppedRoutineRunsNoFurtherStepAndDestroysItsLocals) {
    const RoutineHandle h = component.startRoutine(ticking(&journal));
    frames(2);
    EXPECT_THAT(take(), ElementsAre("tick", "tick"));

    GetParam().stop(h, component);
    // Checked before another frame runs: the locals have to be destroyed by the stop itself, and
    // once only.
    EXPECT_EQ(enginetest::count(take(), "locals.destroyed"), 1);
    EXPECT_FALSE(h.running());

    // Coming back to life later does not bring the routine back.
    if (!owner.isDestroyed()) {
        // Undoes every kind of deactivation whichever one was used. Destroyed owners are left out,
        // as they cannot be brought back.
        parent.setActive(true);
        owner.setActive(true);
        component.setEnabled(true);
    }
    frames(3);
    EXPECT_EQ(enginetest::count(take(), "tick"), 0);
}

// Covers stopping through the handle, through the component, and through the owner or its parent
// being destroyed or deactivated. A new entry here is run by all the RoutineStopTest cases.
const StopCase kStops[] = {
    {"Handle", [](RoutineHandle h, Recorder&) { h.stop(); }},
    {"StopRoutine", [](RoutineHandle h, Recorder& c) { c.stopRoutine(h); }},
    {"StopAllRoutines", [](RoutineHandle, Recorder& c) { c.stopAllRoutines(); }},
    {"DestroyOwner", [](RoutineHandle, Recorder& c) { c.object().destroy(); }},
    {"DestroyOwnersParent", [](RoutineHandle, Recorder& c) { c.object().parent()->destroy(); }},
    {"DeactivateOwner", [](RoutineHandle, Recorder& c) { c.object().setActive(false); }},
    {"DeactivateOwnersParent", [](RoutineHandle, Recorder& c) { c.object().parent()->setActive(false); }},
};

INSTANTIATE_TEST_SUITE_P(Ways, RoutineStopTest, testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(RoutineStopTest, RoutineStoppedWhileItSleepsNeverWakesNorWakesItsSlotsNextUser) {
    auto sleeps = [](Journal* j) -> Routine {
        Guard g{j};
        co_await Wait::seconds(2 * kFrame);
        j->push_back("woke");
    };
    const RoutineHandle h = component.startRoutine(sleeps(&journal));
    frame();
    GetParam().stop(h, component);
    EXPECT_THAT(take(), ElementsAre("locals.destroyed"));
    EXPECT_FALSE(h.running());

    // The next routine takes the stopped one's place; the stale wait, due first, is not its own.
    Recorder& other = quiet(make("Other"), "B");
    std::uint64_t resumedAt = 0;
    // Begun after frame 1, so it is due in frame 5, while the stopped routine's wait would have
    // come due in frame 2. The three frames below pass that moment, and resumedAt has to stay 0
    // through them.
    other.startRoutine(waitOnce([] { return Wait::seconds(4 * kFrame); }, &resumedAt));
    frames(3);
    EXPECT_EQ(resumedAt, 0u) << "woken by the stopped routine's wait";
    frame();
    EXPECT_EQ(resumedAt, 5u);
    EXPECT_THAT(take(), IsEmpty());
}

Routine stopsItself(Journal* j, const RoutineHandle* self, Recorder* owner,
                    void (*stop)(RoutineHandle h, Recorder& owner)) {
    Guard g{j};
    // The first step runs inside startRoutine, before its result has been assigned to self.
    // Reading *self is valid only after this wait.
    co_await Wait::nextFrame();
    j->push_back("step");
    stop(*self, *owner);
    j->push_back("step.end");  // the step itself runs on to its next wait
    co_await Wait::nextFrame();
    j->push_back("resumed");
    // Reached only if the routine is wrongly resumed; the different kind of wait would then show
    // whether it comes back a second time.
    co_await Wait::endOfFrame();
    j->push_back("resumed");
}

// A routine cannot be torn down while its own code is running, so the stop takes effect at the
// next wait. That is why "step.end" comes before "locals.destroyed", and both fall in the same
// frame.
TEST_P(RoutineStopTest, RoutineThatStopsItselfInsideItsStepNeverResumes) {
    RoutineHandle self;
    self = component.startRoutine(stopsItself(&journal, &self, &component, GetParam().stop));
    frame();
    EXPECT_THAT(take(), ElementsAre("step", "step.end", "locals.destroyed"));
    EXPECT_FALSE(self.running());
    frames(3);
    EXPECT_THAT(take(), IsEmpty());
}

struct DeadOwnerCase {
    const char* name;
    void (*makeDead)(SceneObject& owner);
};
void PrintTo(const DeadOwnerCase& c, std::ostream* os) { *os << c.name; }

class RoutineDeadOwnerTest : public RoutineTest, public testing::WithParamInterface<DeadOwnerCase> {};

TEST_P(RoutineDeadOwnerTest, RoutineOnAnInactiveOrDestroyedObjectDoesNotStart) {
    GetParam().makeDead(owner);
    // Has to exist before startRoutine is called, because the message is logged during that call.
    engine::log::Capture log;
    auto first = [](Journal* j) -> Routine {
        j->push_back("ran");
        co_return;
    };
    const RoutineHandle h = component.startRoutine(first(&journal));
    EXPECT_FALSE(h.running());
    // Searches the journal itself without taking it, so the same check can be repeated after the
    // frames below, where a routine that was merely put off would show up.
    EXPECT_EQ(enginetest::indexOf(journal, "ran"), -1);
    EXPECT_TRUE(log.contains("routine not started: object \"Owner\" is inactive or destroyed")) << log.texts().size();
    frames(2);
    EXPECT_EQ(enginetest::indexOf(journal, "ran"), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, RoutineDeadOwnerTest,
    testing::Values(DeadOwnerCase{"Inactive", [](SceneObject& o) { o.setActive(false); }},
                    DeadOwnerCase{"ParentInactive", [](SceneObject& o) { o.parent()->setActive(false); }},
                    DeadOwnerCase{"Destroyed", [](SceneObject& o) { o.destroy(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, DefaultHandleIsNotRunningAndStopsNothing) {
    const RoutineHandle none;
    EXPECT_FALSE(none.running());
    const RoutineHandle h = component.startRoutine(ticking(&journal));
    // Neither this call nor stopRoutine with an empty handle may touch the routine that is running
    // on the same component.
    none.stop();
    component.stopRoutine(none);
    frame();
    EXPECT_TRUE(h.running());
    EXPECT_THAT(take(), ElementsAre("tick"));
}

TEST_F(RoutineTest, ThrowingRoutineEndsWithOneErrorAndOthersGoOn) {
    auto throws = [](Journal* j) -> Routine {
        Guard g{j};
        co_await Wait::nextFrame();
        throw std::runtime_error("boom");
    };
    engine::log::Capture log;
    const RoutineHandle bad = component.startRoutine(throws(&journal));
    const RoutineHandle good = component.startRoutine(ticking(&journal));
    // The exception is thrown in frame 1. The second frame shows that it is not reported again and
    // that the other routine keeps ticking.
    frames(2);
    EXPECT_FALSE(bad.running());
    EXPECT_TRUE(good.running());
    EXPECT_EQ(log.texts(), std::vector<std::string>{"routine ended by an exception: boom"});
    // The throwing routine was started first and so resumes first, and its locals are gone before
    // the other one's first tick.
    EXPECT_THAT(take(), ElementsAre("locals.destroyed", "tick", "tick"));
}

}  // namespace
