// The component lifecycle as component.h promises it: creation before start, start before
// the first step, enable/disable pairs, destruction at the end of the frame, once.

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "tests/engine/core/journal.h"

using engine::Ref;
using engine::Routine;
using engine::SceneObject;
using enginetest::Journal;
using enginetest::Recorder;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class EngineLifecycleTest : public enginetest::JournalTest {};

Routine countFrames(Journal* j) {
    for (;;) {
        co_await engine::Wait::nextFrame();
        j->push_back("tick");
    }
}

TEST_F(EngineLifecycleTest, LoadedSceneCreatesEverythingBeforeAnyStartAndStartsBeforeTheFirstStep) {
    engine.scenes().add(0, "Level", [this](engine::Scene& s) {
        record(s.create("A"), "A").recordFixedSteps = true;
        SceneObject& b = s.create("B");
        record(b, "B").recordFixedSteps = true;
        record(b.createChild("C"), "C").recordFixedSteps = true;
    });
    engine.scenes().load(0);
    EXPECT_THAT(take(), ElementsAre("A.create", "A.enable", "B.create", "B.enable", "C.create", "C.enable"));

    frame(0.03125f);  // holds one fixed step
    EXPECT_THAT(take(), ElementsAre("A.start", "B.start", "C.start", "A.fixed", "B.fixed", "C.fixed", "A.update",
                                    "B.update", "C.update", "A.late", "B.late", "C.late"));
}

TEST_F(EngineLifecycleTest, DeactivationDisablesAndReactivationEnablesWithoutASecondCreateOrStart) {
    SceneObject& parent = make("Parent");
    record(parent, "P").recordFrameSteps = false;
    record(parent.createChild("Child"), "C").recordFrameSteps = false;
    frame();
    take();

    parent.setActive(false);
    EXPECT_THAT(take(), ElementsAre("P.disable", "C.disable"));
    frames(3);
    EXPECT_THAT(take(), IsEmpty());

    parent.setActive(true);
    frames(3);
    EXPECT_THAT(take(), ElementsAre("P.enable", "C.enable"));
}

TEST_F(EngineLifecycleTest, StepsStopWhileSwitchedOffAndComeBackWithTheComponent) {
    // A pooled copy goes off and on many times after its start: each time it is back, its
    // steps are too, in its place in the order.
    SceneObject& a = make("A");
    record(a, "A");
    SceneObject& b = make("B");
    Recorder& rb = record(b, "B");
    frame();
    take();

    a.setActive(false);
    rb.setEnabled(false);
    frame();
    EXPECT_THAT(take(), ElementsAre("A.disable", "B.disable"));

    rb.setEnabled(true);
    a.setActive(true);
    frame();
    EXPECT_THAT(take(), ElementsAre("B.enable", "A.enable", "A.update", "B.update", "A.late", "B.late"));
}

TEST_F(EngineLifecycleTest, ASwitchInsideAPassCountsForTheRestOfThatPass) {
    // A pool hands a copy back and takes it again within one step: what a later component's
    // turn in the pass sees is how it stands when its turn comes.
    SceneObject& a = make("A");
    Recorder& ra = record(a, "A");
    ra.recordFrameSteps = false;
    SceneObject& off = make("Off");
    Recorder& rOff = record(off, "Off");
    SceneObject& back = make("Back");
    Recorder& rBack = record(back, "Back");
    SceneObject& gone = make("Gone");
    record(gone, "Gone");
    frame();
    take();

    ra.onUpdateDo = [&](Recorder& self) {
        rOff.setEnabled(false);
        back.setActive(false);
        back.setActive(true);
        gone.destroy();
        self.onUpdateDo = nullptr;
    };
    frame();
    EXPECT_THAT(take(), ElementsAre("Off.disable", "Back.disable", "Back.enable", "Back.update", "Back.late",
                                    "Gone.disable", "Gone.destroy"));

    rOff.setEnabled(true);
    rBack.setEnabled(false);
    frame();
    EXPECT_THAT(take(), ElementsAre("Off.enable", "Back.disable", "Off.update", "Off.late"));
}

TEST_F(EngineLifecycleTest, ComponentsOnAnInactiveObjectAreCreatedOnlyOnActivation) {
    SceneObject& o = make();
    o.setActive(false);
    record(o, "A");
    SceneObject& child = o.createChild("Child");
    record(child, "C");
    frames(3);
    EXPECT_THAT(take(), IsEmpty());

    o.setActive(true);
    EXPECT_THAT(take(), ElementsAre("A.create", "A.enable", "C.create", "C.enable"));
    frame();
    EXPECT_THAT(take(), ElementsAre("A.start", "C.start", "A.update", "C.update", "A.late", "C.late"));
}

TEST_F(EngineLifecycleTest, ObjectActivatedWhileASceneIsBuiltIsCreatedWithThatScene) {
    // A kept object made inactive earlier and switched on by the next scene's author.
    SceneObject& hud = make("Hud");
    hud.keepAcrossLoads();
    hud.setActive(false);
    record(hud, "Hud").recordFrameSteps = false;
    engine.scenes().add(1, "Game", [this, &hud](engine::Scene& s) {
        record(s.create("Level"), "Level").recordFrameSteps = false;
        hud.setActive(true);
    });
    engine.scenes().load(1);
    frame();
    EXPECT_THAT(take(), ElementsAre("Level.create", "Level.enable", "Hud.create", "Hud.enable", "Level.start",
                                    "Hud.start"));
}

TEST_F(EngineLifecycleTest, DestroyDisablesThenDestroysAtTheEndOfTheFrameOnce) {
    SceneObject& killer = make("Killer");
    SceneObject& victim = make("Victim");
    Recorder& k = record(killer, "K");
    Recorder& v = record(victim, "V");
    victim.createChild("VictimChild").addComponent<Recorder>(journal, "VC").recordFrameSteps = false;
    frame();
    take();

    Ref<Recorder> victimRef(v);
    k.onUpdateDo = [&](Recorder&) {
        victim.destroy();
        victim.destroy();
        EXPECT_FALSE(victimRef);  // gone for everyone at once, though the memory lives on
        k.onUpdateDo = nullptr;
    };
    frame();
    // The victim takes no further step this frame; its destroy steps close the frame.
    EXPECT_THAT(take(), ElementsAre("K.update", "K.late", "V.disable", "V.destroy", "VC.disable", "VC.destroy"));
    EXPECT_EQ(scene().find("Victim"), nullptr);
    EXPECT_EQ(scene().find("VictimChild"), nullptr);

    frames(2);
    EXPECT_THAT(take(), ElementsAre("K.update", "K.late", "K.update", "K.late"));
}

TEST_F(EngineLifecycleTest, ChildGivenToADestroyedObjectGoesWithIt) {
    SceneObject& dying = make("Dying");
    Recorder& d = record(dying, "D");
    d.recordFrameSteps = false;
    SceneObject& adopted = make("Adopted");
    record(adopted, "Adopted").recordFrameSteps = false;
    frame();
    take();
    const Ref<SceneObject> madeLater(dying.createChild("BeforeDestroy"));
    d.onDestroyDo = [](Recorder& self) { self.object().createChild("MadeInOnDestroy"); };
    dying.destroy();
    const Ref<SceneObject> madeAfter(dying.createChild("AfterDestroy"));
    adopted.setParent(&dying);
    EXPECT_FALSE(madeAfter);
    EXPECT_FALSE(Ref<SceneObject>(adopted));
    frame();
    EXPECT_THAT(take(), ElementsAre("D.disable", "D.destroy", "Adopted.disable", "Adopted.destroy"));
    for (const char* name : {"Dying", "BeforeDestroy", "AfterDestroy", "Adopted", "MadeInOnDestroy"})
        EXPECT_EQ(scene().find(name), nullptr) << name;
    EXPECT_FALSE(madeLater);
    EXPECT_EQ(scene().objects().size(), 0u);
}

TEST_F(EngineLifecycleTest, DelayedDestroyCountsGameTimeFromTheNextFrame) {
    SceneObject& victim = make("Victim");
    record(victim, "V").recordFrameSteps = false;
    Recorder& k = record(make("Killer"), "K");
    k.recordFrameSteps = false;
    k.onUpdateDo = [&](Recorder& self) {
        victim.destroy(2 * kFrame);
        self.onUpdateDo = nullptr;
    };
    frame();  // frame 1 asks for the destruction
    take();
    frame();  // 1 frame of the delay has passed
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_NE(scene().find("Victim"), nullptr);
    frame();  // 2 frames: due
    EXPECT_THAT(take(), ElementsAre("V.disable", "V.destroy"));
    EXPECT_EQ(scene().find("Victim"), nullptr);
}

TEST_F(EngineLifecycleTest, DelayedDestroyGoesInTheFirstFrameItIsDueAt60Hz) {
    // 60 steps of a float 1/60 s: a second to the frame, not 61 frames.
    constexpr float k60Hz = 1.0f / 60.0f;
    SceneObject& victim = make("Victim");
    frame(k60Hz);
    victim.destroy(1.0f);
    frames(59, k60Hz);
    EXPECT_NE(scene().find("Victim"), nullptr);
    frame(k60Hz);
    EXPECT_EQ(scene().find("Victim"), nullptr);
}

TEST_F(EngineLifecycleTest, DisabledComponentTakesNoStepsButKeepsItsRoutines) {
    SceneObject& o = make();
    Recorder& a = record(o, "A");
    frame();
    a.startRoutine(countFrames(&journal));
    take();

    a.setEnabled(false);
    frames(2);
    EXPECT_THAT(take(), ElementsAre("A.disable", "tick", "tick"));

    a.setEnabled(true);
    frame();
    EXPECT_THAT(take(), ElementsAre("A.enable", "A.update", "tick", "A.late"));
}

TEST_F(EngineLifecycleTest, ComponentCreatedDisabledStartsWhenFirstEnabled) {
    SceneObject& o = make();
    o.setActive(false);
    Recorder& a = record(o, "A");
    a.setEnabled(false);
    o.setActive(true);
    frames(2);
    EXPECT_THAT(take(), ElementsAre("A.create"));

    a.setEnabled(true);
    frame();
    EXPECT_THAT(take(), ElementsAre("A.enable", "A.start", "A.update", "A.late"));
}

struct AddedLater {
    const char* name;
    Recorder::Action Recorder::*hook;
};
void PrintTo(const AddedLater& c, std::ostream* os) { *os << c.name; }

class EngineLifecycleAddedTest : public EngineLifecycleTest, public testing::WithParamInterface<AddedLater> {};

TEST_P(EngineLifecycleAddedTest, ComponentAddedInsideAPassStartsOnlyInALaterPass) {
    Recorder& a = record(make("A"), "A");
    a.*(GetParam().hook) = [this](Recorder& self) {
        record(self.object(), "N");
        self.*(GetParam().hook) = nullptr;
    };
    frame();  // A starts and updates here; with 1/64 s there is no fixed step in this frame
    frame();
    const Journal j = take();
    const int created = enginetest::indexOf(j, "N.create");
    const int started = enginetest::indexOf(j, "N.start");
    ASSERT_GE(created, 0);
    EXPECT_EQ(j[static_cast<std::size_t>(created) + 1], "N.enable");  // created and enabled at once
    // The pass that added it runs to its end without N; N starts at the start of the next frame.
    EXPECT_LT(enginetest::indexOf(j, "A.late"), started);
    EXPECT_EQ(j[static_cast<std::size_t>(started) + 1], "A.update");
    EXPECT_EQ(enginetest::count(j, "N.update"), 1);
    EXPECT_EQ(enginetest::count(j, "N.late"), 1);
}

INSTANTIATE_TEST_SUITE_P(Passes, EngineLifecycleAddedTest,
                         testing::Values(AddedLater{"Start", &Recorder::onStartDo},
                                         AddedLater{"Update", &Recorder::onUpdateDo}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineLifecycleTest, StartThatAddsItsOwnKindEveryTimeDoesNotHangTheFrame) {
    // A spawner that spawns a spawner on start: each one starts a pass after its maker.
    std::function<void(Recorder&)> spawn = [&](Recorder& self) {
        record(self.object(), "S").onStartDo = spawn;
    };
    Recorder& first = record(make(), "S");
    first.recordFrameSteps = false;
    first.onStartDo = spawn;
    frames(3, 0.0f);  // frames with no fixed step: one start pass each
    EXPECT_EQ(enginetest::count(journal, "S.start"), 3);
}

}  // namespace
