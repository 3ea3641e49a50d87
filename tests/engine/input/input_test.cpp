/*
 * Feeds pointer and window events into an Input with a 1080 by 1920 screen and checks what comes
 * out once a frame has run. The injecting calls only queue; frame() runs the input step, which
 * applies the queue in order, updates the state and raises pointerEvents. A delegate writes each
 * raised event as text into seen, so order, ids and positions can be compared as one list. Tests
 * inject first, then call frame(), and only then read seen, pressed() or the positions.
 */
#include "engine/input/input.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Input;
using glm::vec2;
using Phase = Input::PointerEvent::Phase;

class InputTest : public testsupport::EngineTest {
protected:
    Input input{engine, {1080.0f, 1920.0f}};
    std::vector<std::string> seen;

    // The delegate is made from the address of record, so record is a member that lives through
    // the test body and not a local of SetUp.
    void SetUp() override { input.pointerEvents.add(engine::Delegate<const Input::PointerEvent&>::of(&record)); }

    std::function<void(const Input::PointerEvent&)> record = [this](const Input::PointerEvent& e) {
        // An event reads as phase, id and position, for example "down -1 10,20" for a mouse press,
        // since the mouse has id -1.
        const char* phase = e.phase == Phase::Down ? "down" : e.phase == Phase::Move ? "move" : "up";
        seen.push_back(fmt::format("{} {} {},{}", phase, e.id, e.position.x, e.position.y));
    };
};

TEST_F(InputTest, InjectedPointersApplyAtTheNextInputStepInArrivalOrder) {
    input.pointerDown(Input::kMouse, {10, 20});
    input.pointerMove(Input::kMouse, {30, 40});
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(input.pressed(Input::kMouse));

    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"down -1 10,20", "move -1 30,40"}));
    EXPECT_TRUE(input.pressed(Input::kMouse));
    EXPECT_EQ(input.position(Input::kMouse), vec2(30, 40));
    EXPECT_EQ(input.mousePosition(), vec2(30, 40));

    input.pointerUp(Input::kMouse, {50, 60});
    frame();
    EXPECT_FALSE(input.pressed(Input::kMouse));
    // A released pointer keeps the position of its release, so code that reads it after the up
    // event still gets the final point.
    EXPECT_EQ(input.position(Input::kMouse), vec2(50, 60));
    EXPECT_EQ(seen.back(), "up -1 50,60");
}

// The focus notice goes the pointers' way: held to the next input step, after that step's
// pointers, and raised once however often the platform told it meanwhile.
TEST_F(InputTest, ALostFocusIsRaisedOnceAtTheNextInputStepAfterItsPointers) {
    std::function<void()> onLost = [this] { seen.push_back("focus lost"); };
    input.focusLost.add(engine::Delegate<>::of(&onLost));
    input.pointerDown(0, {10, 20});
    // Told between the press and the release, yet raised after both, so listeners see the step's
    // pointer state settled first.
    input.windowFocusLost();
    input.windowFocusLost();
    input.pointerUp(0, {10, 20});
    EXPECT_TRUE(seen.empty());

    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"down 0 10,20", "up 0 10,20", "focus lost"}));
    frame();
    EXPECT_EQ(seen.size(), 3u) << "told once, raised once";
}

TEST_F(InputTest, InputThatCannotBeTrustedIsDroppedAndChangesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        std::function<void(Input&)> inject;
    } cases[] = {
        {"up without down", [](Input& in) { in.pointerUp(0, {1, 1}); }},
        {"move without down", [](Input& in) { in.pointerMove(3, {1, 1}); }},
        {"hovering mouse", [](Input& in) { in.pointerMove(Input::kMouse, {1, 1}); }},
        {"id below the mouse", [](Input& in) { in.pointerDown(-2, {1, 1}); }},
        {"id past the fingers", [](Input& in) { in.pointerDown(Input::kMaxFingers, {1, 1}); }},
        {"huge id", [](Input& in) { in.pointerDown(1 << 30, {1, 1}); }},
        {"press at NaN", [nan](Input& in) { in.pointerDown(0, {nan, 1}); }},
        {"press at infinity", [](Input& in) { in.pointerDown(0, {1, std::numeric_limits<float>::infinity()}); }},
    };
    engine::log::setConsoleLevel(spdlog::level::off);
    // The cases share one Input, so anything a case left behind, such as a pointer still held
    // down, would show up in the checks of the next one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        c.inject(input);
        frame();
        EXPECT_TRUE(seen.empty());
        // Ids run from the mouse at -1 up to kMaxFingers - 1, which makes kMaxFingers itself the
        // first id that must be refused.
        for (int id = Input::kMouse; id < Input::kMaxFingers; ++id) EXPECT_FALSE(input.pressed(id));
        EXPECT_EQ(input.mousePosition(), vec2(0, 0));
    }
    engine::log::setConsoleLevel(spdlog::level::info);
}

TEST_F(InputTest, APressOfAPointerAlreadyDownReleasesItFirst) {
    input.pointerDown(2, {5, 5});
    input.pointerMove(2, {6, 6});
    input.pointerDown(2, {100, 100});
    frame();
    // The added release carries the pointer's last position, 6,6, and not the 100,100 of the new
    // press. Listeners thus get a matching up for each down, and a drag ends where it was.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 2 5,5", "move 2 6,6", "up 2 6,6", "down 2 100,100"}));
    EXPECT_TRUE(input.pressed(2));
}

TEST_F(InputTest, PositionsOutsideTheWindowAreKeptForADragThatLeavesIt) {
    input.pointerDown(0, {10, 10});
    // Both coordinates lie outside the 1080 by 1920 screen and must come back unclamped.
    input.pointerMove(0, {-50, 3000});
    frame();
    EXPECT_EQ(input.position(0), vec2(-50, 3000));
    EXPECT_TRUE(input.pressed(0));
}

TEST_F(InputTest, OnlyTheFingerThatWentDownAloneIsReportedAsTheMouse) {
    input.pointerDown(0, {100, 100});
    frame();
    EXPECT_EQ(input.mousePosition(), vec2(100, 100));

    input.pointerDown(1, {500, 500});
    input.pointerMove(1, {600, 600});
    input.pointerMove(0, {110, 120});
    frame();
    EXPECT_EQ(input.mousePosition(), vec2(110, 120)) << "the second finger never moves the mouse";

    input.pointerUp(0, {115, 125});
    // Finger 1 is now the only one down, but it went down as the second, so it does not take over
    // the mouse.
    input.pointerMove(1, {700, 700});
    frame();
    EXPECT_EQ(input.mousePosition(), vec2(115, 125)) << "no jump to the remaining finger";

    input.pointerUp(1, {700, 700});
    // Lifting finger 1 leaves nothing down, so its new press in the same step counts as a finger
    // down alone.
    input.pointerDown(1, {300, 300});
    frame();
    EXPECT_EQ(input.mousePosition(), vec2(300, 300)) << "a finger down alone is primary, whatever its id";
}

TEST_F(InputTest, InputInjectedWhileEventsAreRaisedWaitsForTheNextFrame) {
    std::function<void(const Input::PointerEvent&)> echo = [this](const Input::PointerEvent& e) {
        // Injects from inside the input step. If the queue being worked through also took new
        // entries, the release would already appear after the first frame.
        if (e.phase == Phase::Down) input.pointerUp(e.id, e.position);
    };
    input.pointerEvents.add(engine::Delegate<const Input::PointerEvent&>::of(&echo));
    input.pointerDown(4, {1, 2});
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"down 4 1,2"}));
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"down 4 1,2", "up 4 1,2"}));
}

TEST_F(InputTest, ScreenSizeKeepsTheLastUsableSize) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    input.setScreenSize({720, 1280});
    // Zero, negative and NaN sides each reject the whole size; the valid 100 beside them is not
    // taken over either.
    for (vec2 bad : {vec2(0, 100), vec2(100, -1), vec2(nan, 100)}) input.setScreenSize(bad);
    EXPECT_EQ(input.screenSize(), vec2(720, 1280));
}

TEST_F(InputTest, IsTheCurrentInputWhileItLives) {
    // The test makes no call to register the Input, so constructing it is enough to make it
    // current.
    EXPECT_EQ(Input::current(), &input);
}

}  // namespace
