// Event/Delegate: raise works on a snapshot; equal handlers are counted, not merged.

#include "engine/core/event.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

}  // namespace
