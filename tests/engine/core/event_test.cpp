// Event/Delegate: raise works on a snapshot; equal handlers are counted, not merged; a
// handler bound to a component never outlives it.

#include "engine/core/event.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "tests/support/engine_fixture.h"

using engine::Delegate;
using engine::Event;
using testing::ElementsAre;

namespace {

using Journal = std::vector<std::string>;

struct Listener {
    Journal* journal;
    std::string name;
    Event<int>* event = nullptr;  // for handlers that change the event they are called by

    void onValue(int v) { journal->push_back(name + ":" + std::to_string(v)); }
    void removeSelf(int v) {
        onValue(v);
        event->remove<&Listener::removeSelf>(this);
    }
    void addLate(int v) {
        onValue(v);
        event->add<&Listener::onValue>(this);
    }
};

Journal freeCalls;
void freeHandler(int v) { freeCalls.push_back("free:" + std::to_string(v)); }

class EventTest : public testing::Test {
protected:
    Journal journal;
    Event<int> event;
    Listener a{&journal, "a", &event}, b{&journal, "b", &event}, c{&journal, "c", &event};
};

TEST_F(EventTest, HandlerRemovingItselfDuringARaiseChangesOnlyTheNextRaise) {
    event.add<&Listener::onValue>(&a);
    event.add<&Listener::removeSelf>(&b);
    event.add<&Listener::onValue>(&c);
    event.raise(1);
    event.raise(2);
    EXPECT_THAT(journal, ElementsAre("a:1", "b:1", "c:1", "a:2", "c:2"));
    EXPECT_EQ(event.size(), 2u);
}

TEST_F(EventTest, HandlerAddedDuringARaiseRunsFromTheNextRaise) {
    event.add<&Listener::addLate>(&a);
    event.raise(1);
    event.remove<&Listener::addLate>(&a);
    event.raise(2);
    EXPECT_THAT(journal, ElementsAre("a:1", "a:2"));
}

TEST_F(EventTest, SameHandlerTwiceRunsTwiceAndOneRemoveLeavesOne) {
    event.add<&Listener::onValue>(&a);
    event.add<&Listener::onValue>(&b);
    event.add<&Listener::onValue>(&a);
    event.raise(1);
    EXPECT_THAT(journal, ElementsAre("a:1", "b:1", "a:1"));
    journal.clear();
    event.remove<&Listener::onValue>(&a);
    event.raise(2);
    EXPECT_THAT(journal, ElementsAre("a:2", "b:2"));
}

TEST_F(EventTest, RemovingWhatIsNotThereChangesNothing) {
    event.remove<&Listener::onValue>(&a);  // from an empty event
    EXPECT_TRUE(event.empty());
    event.add<&Listener::onValue>(&a);
    event.remove<&Listener::onValue>(&b);       // other target
    event.remove<&Listener::removeSelf>(&a);    // other method
    event.remove(Delegate<int>::of<&freeHandler>());
    event.raise(3);
    EXPECT_THAT(journal, ElementsAre("a:3"));
    event.remove<&Listener::onValue>(&a);
    EXPECT_TRUE(event.empty());
    event.raise(4);
    EXPECT_THAT(journal, ElementsAre("a:3"));
}

TEST_F(EventTest, NestedRaiseCompletesBeforeTheOuterOneContinues) {
    struct Reentrant {
        Journal* journal;
        Event<int>* event;
        void on(int v) {
            journal->push_back("in:" + std::to_string(v));
            if (v > 0) event->raise(v - 1);
            journal->push_back("out:" + std::to_string(v));
        }
    } r{&journal, &event};
    event.add<&Reentrant::on>(&r);
    event.add<&Listener::onValue>(&a);
    event.raise(1);
    EXPECT_THAT(journal, ElementsAre("in:1", "in:0", "out:0", "a:0", "out:1", "a:1"));
}

TEST(EventValueTest, EveryHandlerGetsItsOwnCopyOfTheArguments) {
    Journal seen;
    struct Mangler {
        Journal* seen;
        void on(std::string s) {
            s += "!";
            seen->push_back(s);
        }
    } m1{&seen}, m2{&seen};
    Event<std::string> e;
    e.add<&Mangler::on>(&m1);
    e.add<&Mangler::on>(&m2);
    std::string text = "go";
    e.raise(text);
    EXPECT_THAT(seen, ElementsAre("go!", "go!"));
    EXPECT_EQ(text, "go");
}

TEST(EventDelegateTest, FreeFunctionsAndFunctorsAreHandlersToo) {
    freeCalls.clear();
    int sum = 0;
    auto add = [&sum](int v) { sum += v; };
    auto other = [&sum](int v) { sum += 100 * v; };
    Event<int> e;
    e.add(Delegate<int>::of<&freeHandler>());
    e.add(Delegate<int>::of(&add));
    e.add(Delegate<int>::of(&other));
    e.raise(2);
    EXPECT_EQ(sum, 202);
    EXPECT_THAT(freeCalls, ElementsAre("free:2"));
    e.remove(Delegate<int>::of(&add));
    e.remove(Delegate<int>::of<&freeHandler>());
    e.raise(1);
    EXPECT_EQ(sum, 302);
    EXPECT_EQ(freeCalls.size(), 1u);
}

// A subscriber that, like most of the game's, never unsubscribes.
struct Hearer : engine::Component {
    int* heard = nullptr;
    void onValue(int v) { *heard += v; }
};

class EventLifetimeTest : public testsupport::EngineTest {
protected:
    Hearer& hearer() {
        Hearer& h = make("Hearer").addComponent<Hearer>();
        h.heard = &heard;
        return h;
    }
    int heard = 0;
    Event<int> event;
};

// Raised after the frame that freed the component: under the sanitizer this was a read of
// freed memory before handlers checked their target.
TEST_F(EventLifetimeTest, AHandlerOfADestroyedComponentIsSkippedAndDroppedOnTheNextChange) {
    Hearer& gone = hearer();
    Hearer& stays = hearer();
    event.add<&Hearer::onValue>(&gone);
    event.add<&Hearer::onValue>(&stays);
    gone.object().destroy();
    frame();
    event.raise(1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(event.size(), 2u) << "raising does not touch the list";
    event.add<&Hearer::onValue>(&stays);
    EXPECT_EQ(event.size(), 2u) << "the dead handler went with the new list";
    event.raise(1);
    EXPECT_EQ(heard, 3);
}

// destroy() marks at once and frees at the end of the frame: a handler that destroys a later
// subscriber during the same raise must not call it.
TEST_F(EventLifetimeTest, ATargetDestroyedByAnEarlierHandlerOfTheSameRaiseIsNotCalled) {
    Hearer& later = hearer();
    auto destroyLater = [&later](int) { later.object().destroy(); };
    event.add(Delegate<int>::of(&destroyLater));
    event.add<&Hearer::onValue>(&later);
    event.raise(5);
    EXPECT_EQ(heard, 0);
}

// A component made after a destroyed one (maybe at its address, in its registry slot) is a new
// target: its remove must not take out the old handler, nor the old handler run for it.
TEST_F(EventLifetimeTest, ANewComponentInTheSlotOfADestroyedOneIsADifferentTarget) {
    Hearer& first = hearer();
    const Delegate<int> old = Delegate<int>::of<&Hearer::onValue>(&first);
    first.object().destroy();
    frame();
    Hearer& second = hearer();
    const Delegate<int> fresh = Delegate<int>::of<&Hearer::onValue>(&second);
    EXPECT_FALSE(old.live());
    EXPECT_TRUE(fresh.live());
    EXPECT_FALSE(old == fresh);
}

// Unsubscribing in onDestroy (after the component reads as destroyed) still finds its handler.
TEST_F(EventLifetimeTest, AComponentCanStillRemoveItsHandlerWhileBeingDestroyed) {
    Hearer& h = hearer();
    event.add<&Hearer::onValue>(&h);
    h.object().destroy();
    event.remove<&Hearer::onValue>(&h);
    EXPECT_TRUE(event.empty());
}

}  // namespace
