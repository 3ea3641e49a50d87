// Ref<T>: how "is it gone?" is answered everywhere.

#include "engine/core/ref.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "tests/engine/core/journal.h"

using engine::Component;
using engine::Object;
using engine::Ref;
using engine::SceneObject;
using enginetest::Recorder;

namespace {

// Holds Refs to objects and components across a destroy() call and the end of the frame, and
// checks that they read as gone from the call onwards. The tests destroy first and run frame()
// afterwards, because the memory outlives the call and is freed only when the frame closes.
// Copies, base-class Refs and Refs to children must all follow the same object, even after its
// slot has gone to a new one.
class RefTest : public enginetest::JournalTest {};

TEST_F(RefTest, AbsentFromTheMomentDestroyIsCalledAndAfterTheObjectIsFreed) {
    SceneObject& o = make("Crate");
    Recorder& c = record(o, "C");
    const Ref<SceneObject> object(o);
    const Ref<Recorder> component(c);
    const Ref<SceneObject> child(o.createChild("Lid"));
    ASSERT_TRUE(object && component && child);
    EXPECT_EQ(object.get(), &o);
    EXPECT_EQ(&component->object(), &o);

    o.destroy();
    // The frame is not over and the memory lives, but every Ref reads as gone.
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    // The child was not destroyed by name: destroying its parent takes it along in the same call.
    EXPECT_FALSE(child);
    EXPECT_EQ(object.get(), nullptr);
    EXPECT_TRUE(object == nullptr);

    frame();
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_FALSE(child);
}

TEST_F(RefTest, CopiesAndBaseRefsFollowTheSameObject) {
    SceneObject& o = make();
    Recorder& c = record(o, "C");
    const Ref<Recorder> derived(c);
    const Ref<Recorder> copy = derived;
    const Ref<Component> base = derived;
    const Ref<Object> root(base);
    EXPECT_EQ(base.get(), &c);
    EXPECT_EQ(root.get(), static_cast<Object*>(&c));
    EXPECT_TRUE(copy == derived);
    // Refs of different types compare by the object they point at, not by their own type.
    EXPECT_TRUE(base == derived);

    o.destroy();
    EXPECT_FALSE(copy);
    EXPECT_FALSE(base);
    EXPECT_FALSE(root);
    // A Ref made from an absent one is absent too.
    const Ref<Component> late = derived;
    EXPECT_FALSE(late);
}

TEST_F(RefTest, EmptyRefsAreAbsentAndEqual) {
    const Ref<SceneObject> none;
    const Ref<SceneObject> null(nullptr);
    EXPECT_FALSE(none);
    EXPECT_TRUE(none == null);
    Ref<SceneObject> reset(make());
    reset.reset();
    EXPECT_FALSE(reset);
    EXPECT_TRUE(reset == none);
}

TEST_F(RefTest, ReusedSlotNeverRevivesAnOldRef) {
    // Freed slots are handed out again; an old Ref must still see its own object as gone.
    std::vector<Ref<SceneObject>> old;
    std::vector<std::uint32_t> slots;
    for (int i = 0; i < 8; ++i) {
        SceneObject& o = make("Old");
        old.emplace_back(o);
        // Slots of the first batch only; meeting one of them in a later round is what counts as
        // reuse.
        slots.push_back(o.slot());
        o.destroy();
    }
    // Closes the frame so that the destroyed objects are freed and their slots can be handed out
    // again.
    frame();

    int reused = 0;
    for (int round = 0; round < 3; ++round) {
        std::vector<SceneObject*> fresh;
        for (int i = 0; i < 8; ++i) {
            SceneObject& o = make("New");
            fresh.push_back(&o);
            if (std::find(slots.begin(), slots.end(), o.slot()) != slots.end()) ++reused;
            const Ref<SceneObject> now(o);
            EXPECT_TRUE(now);
        }
        for (const Ref<SceneObject>& r : old) EXPECT_FALSE(r);
        for (SceneObject* o : fresh) {
            // The new Refs join the old ones, so the rounds check 8, 16 and 24 dead Refs, and the
            // last loop checks 32.
            old.emplace_back(*o);
            o->destroy();
        }
        frame();
    }
    // Without any reuse the checks on old Refs would pass without having tested anything.
    EXPECT_GT(reused, 0) << "the test should exercise slot reuse";
    for (const Ref<SceneObject>& r : old) EXPECT_FALSE(r);
}

}  // namespace
