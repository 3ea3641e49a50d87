// Scene loads: when they complete, what goes and what stays, and how a bad index fails.

#include "engine/core/scene_manager.h"

#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "tests/engine/core/journal.h"

using engine::LoadOperation;
using engine::Ref;
using engine::Routine;
using engine::Scene;
using engine::SceneObject;
using enginetest::Journal;
using enginetest::Recorder;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

// Builders and recorders write to one journal, and take() returns its entries and empties it. A
// test therefore calls take() after its setup frames, so that the exact lists it compares hold
// just the entries of the load under test.
class SceneLoadTest : public enginetest::JournalTest {
protected:
    void SetUp() override {
        // Two scenes of two objects each, every step quiet but creation and destruction.
        for (int index : {0, 1}) {
            // The builder is stored here and run by each load of its index, long after this loop
            // has ended, so index is captured by value. It also ends up in the labels: scene 0
            // holds a0 and b0, scene 1 holds a1 and b1.
            engine.scenes().add(index, index == 0 ? "Intro" : "Game", [this, index](Scene& s) {
                journal.push_back(fmt::format("build {}", index));
                for (const char* name : {"a", "b"}) {
                    const std::string label = fmt::format("{}{}", name, index);
                    // With frame steps off, an object still journals create, enable, start,
                    // disable and destroy. Update entries would otherwise pile up with each frame
                    // and break the exact lists.
                    record(s.create(label), label).recordFrameSteps = false;
                }
            });
        }
    }
    engine::SceneManager& scenes() { return engine.scenes(); }
};

// A system that looks at a load operation when input runs, right after loads complete.
class LoadWatcher : public engine::System {
public:
    // Written anew at each input step, so it tells what the latest frame saw. While op is null it
    // stays false.
    void input() override { seenDone = op && op->done(); }
    std::shared_ptr<const LoadOperation> op;
    bool seenDone = false;
};

TEST_F(SceneLoadTest, LoadAsyncCompletesAtTheStartOfTheNextFrame) {
    scenes().load(0);
    frame();
    LoadWatcher watcher;
    engine.addSystem(watcher);
    Recorder& asker = record(scene().create("Asker"), "Asker");
    asker.recordFrameSteps = false;
    asker.onUpdateDo = [&](Recorder& self) {
        // Asked from an update step, when this frame's point for completing loads has already
        // passed, so the old scene must stay active until the frame ends.
        watcher.op = scenes().loadAsync(1);
        self.onUpdateDo = nullptr;
        self.onLateUpdateDo = [&](Recorder& me) {
            EXPECT_FALSE(watcher.op->done());  // not in the frame that asked
            me.onLateUpdateDo = nullptr;
        };
    };
    EXPECT_FALSE(scenes().loadPending());
    frame();  // asks
    ASSERT_TRUE(watcher.op);
    EXPECT_FALSE(watcher.op->done());
    EXPECT_TRUE(scenes().loadPending());
    EXPECT_EQ(scene().index(), 0);

    frame();  // completes before input
    // When input ran in the asking frame op was still null, so true can only come from the second
    // frame, and means the load was done before that frame's input step.
    EXPECT_TRUE(watcher.seenDone);
    EXPECT_FALSE(watcher.op->failed());
    EXPECT_EQ(watcher.op->sceneIndex(), 1);
    EXPECT_EQ(scene().index(), 1);
    EXPECT_EQ(scene().name(), "Game");
    EXPECT_FALSE(scenes().loadPending());
    // The watcher is a local while the engine belongs to the fixture and outlives it, so it has to
    // be unregistered before the test returns.
    engine.removeSystem(watcher);
}

TEST_F(SceneLoadTest, OldSceneIsDestroyedBeforeTheNewOneIsCreated) {
    scenes().load(0);
    frame();
    take();
    // A Ref turns false once its object is destroyed, so it can be tested after the load, when a
    // plain reference would dangle.
    const Ref<SceneObject> old(scene().find("a0"));
    scenes().loadAsync(1);
    frame();
    // The old objects go one at a time, disable before destroy, and only then does the builder
    // run. Each new object is created and enabled before the next one is made, while the start
    // steps wait until the whole scene is built.
    EXPECT_THAT(take(), ElementsAre("a0.disable", "a0.destroy", "b0.disable", "b0.destroy", "build 1", "a1.create",
                                    "a1.enable", "b1.create", "b1.enable", "a1.start", "b1.start"));
    EXPECT_FALSE(old);
    EXPECT_EQ(scene().find("a0"), nullptr);
    EXPECT_NE(scene().find("a1"), nullptr);
}

// Never finishes by itself and ticks once for each frame that resumes it, so the number of ticks
// shows whether a load dropped the routine or resumed it twice.
Routine ticking(Journal* j) {
    for (;;) {
        co_await engine::Wait::nextFrame();
        j->push_back("tick");
    }
}

TEST_F(SceneLoadTest, KeptObjectsSurviveWithTheirChildrenComponentsAndRoutines) {
    scenes().load(0);
    SceneObject& kept = scene().create("Kept");
    Recorder& k = record(kept, "K");
    k.recordFrameSteps = false;
    SceneObject& child = kept.createChild("KeptChild");
    record(child, "KC").recordFrameSteps = false;
    const engine::RoutineHandle routine = k.startRoutine(ticking(&journal));
    // Called on the parent alone, after the child, the recorders and the routine exist. The checks
    // below show that all of them are carried along.
    kept.keepAcrossLoads();
    frame();
    take();

    const Ref<SceneObject> keptRef(kept), childRef(child);
    scenes().loadAsync(1);
    frame();
    const Journal j = take();
    EXPECT_EQ(enginetest::indexOf(j, "K.disable"), -1);
    EXPECT_EQ(enginetest::indexOf(j, "KC.disable"), -1);
    EXPECT_EQ(enginetest::count(j, "tick"), 1);
    EXPECT_TRUE(keptRef && childRef);
    EXPECT_TRUE(routine.running());
    // Kept objects live in a scene of their own with index -1, outside the list of loadable
    // scenes. The child has to move there too, or it would be unloaded apart from its parent.
    EXPECT_EQ(kept.scene().index(), -1);
    EXPECT_EQ(&child.scene(), &kept.scene());
    EXPECT_EQ(child.parent(), &kept);

    scenes().load(0);  // and again, at once
    frames(2);
    EXPECT_EQ(enginetest::count(take(), "tick"), 2);
    EXPECT_TRUE(keptRef && childRef);
}

class SceneLoadBadIndexTest : public SceneLoadTest, public testing::WithParamInterface<int> {};

TEST_P(SceneLoadBadIndexTest, UnknownIndexFailsWithOneErrorAndChangesNothing) {
    // The list now has indexes 0, 1 and 4, so a check against the highest index alone would let 2
    // and 3 through.
    scenes().add(4, "Later", [](Scene&) {});  // leaves 2 and 3 empty
    scenes().load(0);
    frame();
    take();
    const Ref<SceneObject> a0(scene().find("a0"));

    engine::log::Capture log;
    const auto op = scenes().loadAsync(GetParam());
    frame();
    // A failed operation still counts as done, so code waiting on done() is not left waiting. Only
    // failed() tells the two outcomes apart.
    EXPECT_TRUE(op->done());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(log.texts(), std::vector<std::string>{fmt::format("scene {} is not in the scene list", GetParam())});
    EXPECT_TRUE(a0);
    EXPECT_EQ(scene().index(), 0);
    EXPECT_THAT(take(), testing::IsEmpty());

    // The immediate load has to fail the same way: one log entry, no exception, and the current
    // scene left standing.
    log.clear();
    scenes().load(GetParam());
    EXPECT_EQ(log.texts().size(), 1u);
    EXPECT_TRUE(a0);
}

// One index below the range, one in the gap, one just past the last index 4, and one far outside.
INSTANTIATE_TEST_SUITE_P(Indexes, SceneLoadBadIndexTest, testing::Values(-1, 2, 5, 1000));

TEST_F(SceneLoadTest, ObjectsMadeByCreationStepsLandInTheNewSceneBeforeLoadedIsRaised) {
    scenes().add(2, "Arena", [this](Scene& s) {
        Recorder& spawner = record(s.create("Spawner"), "Spawner");
        spawner.recordFrameSteps = false;
        // Runs inside the spawner's own creation step, while the scene is still being built.
        // SceneObject::create names no scene, so this also checks which scene such an object goes
        // to.
        spawner.onCreateDo = [this](Recorder&) {
            record(SceneObject::create("Spawned"), "Spawned").recordFrameSteps = false;
        };
    });
    struct Listener {
        Journal* journal;
        void onLoaded(const Scene& s) {
            journal->push_back(fmt::format("loaded {} with {} objects", s.name(), s.objects().size()));
        }
    } listener{&journal};
    scenes().loaded.add<&Listener::onLoaded>(&listener);

    scenes().loadAsync(2);
    frame();
    const Journal j = take();
    ASSERT_EQ(j.size(), 7u);
    // Spawned is created and enabled inside Spawner's create step, hence before Spawner is
    // enabled. By the time loaded is raised both objects count as part of the scene.
    EXPECT_THAT(Journal(j.begin(), j.begin() + 5), ElementsAre("Spawner.create", "Spawned.create", "Spawned.enable",
                                                               "Spawner.enable", "loaded Arena with 2 objects"));
    // Both start steps must come after loaded, but their order between themselves is left open.
    EXPECT_THAT(Journal(j.begin() + 5, j.end()), UnorderedElementsAre("Spawner.start", "Spawned.start"));
    EXPECT_EQ(scene().name(), "Arena");
    EXPECT_NE(scene().find("Spawned"), nullptr);
    scenes().loaded.remove<&Listener::onLoaded>(&listener);
}

TEST_F(SceneLoadTest, ObjectsMadeByDestroyStepsOfAnUnloadingSceneGetTheirDestroyStepsToo) {
    // Whatever got onCreate also gets onDestroy, or a component that registers itself on
    // create would stay registered after it is freed.
    scenes().load(0);
    // Runs in the middle of the unload, after a0 is disabled, and adds an object to the scene that
    // is being emptied.
    scene().find("a0")->getComponent<Recorder>()->onDestroyDo = [this](Recorder&) {
        record(SceneObject::create("Debris"), "Debris").recordFrameSteps = false;
    };
    frame();
    take();
    scenes().load(1);
    // Debris comes after b0 in the unload, so the unload must go on until objects added on the way
    // are gone too, and only then build scene 1. No start entries appear because this load is
    // immediate and no frame follows it.
    EXPECT_THAT(take(), ElementsAre("a0.disable", "a0.destroy", "Debris.create", "Debris.enable", "b0.disable",
                                    "b0.destroy", "Debris.disable", "Debris.destroy", "build 1", "a1.create",
                                    "a1.enable", "b1.create", "b1.enable"));
    EXPECT_EQ(scene().find("Debris"), nullptr);
}

TEST_F(SceneLoadTest, ObjectMadeAndDestroyedByADestroyStepOfAnUnloadingSceneIsNotFreedTwice) {
    scenes().load(0);
    scene().find("a0")->getComponent<Recorder>()->onDestroyDo = [this](Recorder&) {
        SceneObject& flash = SceneObject::create("Flash");
        record(flash, "Flash").recordFrameSteps = false;
        // Destruction is normally put off to the end of the frame, but the unload destroys the
        // flash first. The pending request must then not touch it again.
        flash.destroy();
    };
    frame();
    take();
    scenes().loadAsync(1);
    frame();  // the flash's destruction was due at the end of this frame, in a scene now gone
    frame();
    const Journal j = take();
    EXPECT_EQ(enginetest::count(j, "Flash.destroy"), 1);
    EXPECT_LT(enginetest::indexOf(j, "Flash.destroy"), enginetest::indexOf(j, "build 1"));
}

TEST_F(SceneLoadTest, UnloadingEverythingLeavesNoObjectEvenWhenKeptOnesSpawnOnDestroy) {
    // Engine shutdown: what kept objects make in their destroy steps must not outlive it.
    scenes().load(0);
    SceneObject& kept = scene().create("Kept");
    record(kept, "K").onDestroyDo = [this](Recorder&) {
        record(SceneObject::create("Debris"), "Debris").recordFrameSteps = false;
    };
    kept.keepAcrossLoads();
    frame();
    scenes().unloadAll();
    for (const auto& s : scenes().open()) EXPECT_THAT(s->objects(), testing::IsEmpty()) << s->name();
    EXPECT_THAT(scenes().persistent().objects(), testing::IsEmpty());
    // Empty object lists alone would also pass if Debris had been dropped without its destroy
    // step; the count shows that it ran exactly once.
    EXPECT_EQ(enginetest::count(journal, "Debris.destroy"), 1);
}

TEST_F(SceneLoadTest, LoadAskedForWhileALoadCompletesWaitsForTheNextFrame) {
    struct Chainer {
        engine::SceneManager* scenes;
        std::shared_ptr<const LoadOperation> next;
        void onLoaded(const Scene& s) {
            // The listener is called for scene 1 as well, so the index check keeps it from asking
            // for another load each time one completes.
            if (s.index() == 0) next = scenes->loadAsync(1);
        }
    } chainer{&scenes(), nullptr};
    scenes().loaded.add<&Chainer::onLoaded>(&chainer);
    scenes().loadAsync(0);
    frame();
    ASSERT_TRUE(chainer.next);
    EXPECT_FALSE(chainer.next->done());
    EXPECT_EQ(scene().index(), 0);
    frame();
    EXPECT_TRUE(chainer.next->done());
    EXPECT_EQ(scene().index(), 1);
    scenes().loaded.remove<&Chainer::onLoaded>(&chainer);
}

}  // namespace

namespace {

TEST_F(SceneLoadTest, ABuilderThatThrowsLeavesLaterObjectsWorking) {
    engine.scenes().add(2, "Broken", [this](Scene& s) {
        // This object exists before the builder throws, so the failed load leaves a half-built
        // scene behind rather than an empty one.
        record(s.create("half"), "half");
        throw std::runtime_error("broken arena");
    });
    EXPECT_THROW(engine.scenes().load(2), std::runtime_error);
    journal.clear();
    // After the failed load, an object made outside any load is created at once, as always.
    record(make("later"), "later").recordFrameSteps = false;
    // Had the failed load left the engine still holding back creation steps, these two entries
    // would be missing here, since no frame runs.
    EXPECT_THAT(journal, ElementsAre("later.create", "later.enable"));
}

}  // namespace
