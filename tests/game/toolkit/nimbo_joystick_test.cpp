/*
 * Drives an on-screen joystick with simulated fingers and frames, then checks the events it fires
 * and where its base and ball end up. Listeners on the seven class-wide events turn each call into
 * a line of text, so one comparison covers the values and their order. A test calls build first
 * and usually runs a frame before pressing, because the largest offset, the divisor of the
 * normalized value, is measured at the end of that frame. Taking the log empties it, which
 * separates one gesture's events from the next.
 */
#include "game/toolkit/nimbo_joystick.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace {

using glm::vec2;
using Log = std::vector<std::string>;

class NimboJoystickTest : public uitest::UiTest {
protected:
    // These pointers are null until build runs and own nothing. A test that destroys the scene
    // roots must build again before using them.
    NimboJoystick* joystick = nullptr;
    engine::RectTransform* base = nullptr;
    engine::RectTransform* ball = nullptr;
    Log log;

    // The listeners are members because they are registered by address and write to this fixture's
    // log.
    std::function<void(vec2)> onDelta = [this](vec2 v) { note("delta", v); };
    std::function<void(vec2)> onNormalized = [this](vec2 v) { note("normalized", v); };
    std::function<void()> onBegin = [this] { log.push_back("begin"); };
    std::function<void()> onEnd = [this] { log.push_back("end"); };
    std::function<void(vec2)> onDown = [this](vec2 v) { note("down", v); };
    std::function<void(vec2)> onUp = [this](vec2 v) { note("up", v); };
    std::function<void(vec2)> onClick = [this](vec2 v) { note("click", v); };

    // Two decimals keep float noise out of the text comparisons: 70.7107 is logged as 70.71.
    void note(const char* what, vec2 v) { log.push_back(fmt::format("{} {:.2f},{:.2f}", what, v.x, v.y)); }

    void SetUp() override {
        NimboJoystick::onDeltaJoystick.add(engine::Delegate<vec2>::of(&onDelta));
        NimboJoystick::onDeltaJoystick_Normalized.add(engine::Delegate<vec2>::of(&onNormalized));
        NimboJoystick::onBeginDrag.add(engine::Delegate<>::of(&onBegin));
        NimboJoystick::onDragEnd.add(engine::Delegate<>::of(&onEnd));
        NimboJoystick::onPointerDown.add(engine::Delegate<vec2>::of(&onDown));
        NimboJoystick::onPointerUp.add(engine::Delegate<vec2>::of(&onUp));
        NimboJoystick::onPointerClick.add(engine::Delegate<vec2>::of(&onClick));
    }
    // The events are static and outlive the fixture, while the listeners capture it. Left
    // registered, they would be called in a later test through a dangling pointer.
    void TearDown() override {
        NimboJoystick::onDeltaJoystick.clear();
        NimboJoystick::onDeltaJoystick_Normalized.clear();
        NimboJoystick::onBeginDrag.clear();
        NimboJoystick::onDragEnd.clear();
        NimboJoystick::onPointerDown.clear();
        NimboJoystick::onPointerUp.clear();
        NimboJoystick::onPointerClick.clear();
    }

    // The touch area covers the screen; base 200 x 200 and ball 100 x 100 live in it.
    void build(vec2 screen = {1080, 1920}) {
        input.setScreenSize(screen);
        engine.beginCreationBatch();  // as a scene is authored: fields are set before creation
        engine::Canvas& canvas = makeCanvas();
        engine::RectTransform& area = panel(canvas.object(), "TouchArea", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        // Zero alpha makes the touch area invisible, yet it stays the target for presses.
        area.object().getComponent<engine::Image>()->color.a = 0.0f;
        base = &panel(area.object(), "Base", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
        ball = &panel(area.object(), "Ball", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
        // Base and ball appear right under the finger, so they are kept out of hit testing and
        // presses reach the touch area.
        base->object().getComponent<engine::Image>()->raycastTarget = false;
        ball->object().getComponent<engine::Image>()->raycastTarget = false;
        joystick = &area.object().addComponent<NimboJoystick>();
        // Both references must be set before the batch closes, since the joystick hides these two
        // objects as it is created.
        joystick->joystickRect = *base;
        joystick->ballRect = *ball;
        engine.endCreationBatch();
    }
    Log take() { return std::exchange(log, {}); }
    bool shown() const { return base->object().activeSelf() && ball->object().activeSelf(); }
    // Not the negation of shown: with just one of the two objects active, both checks are false,
    // so a half-switched joystick fails either expectation.
    bool hidden() const { return !base->object().activeSelf() && !ball->object().activeSelf(); }
};

TEST_F(NimboJoystickTest, MeasuresTheLargestOffsetAtTheEndOfTheFirstFrame) {
    const struct {
        vec2 screen;
        float maxDeltaMag;
    } cases[] = {
        {{1080, 1920}, 70.7107f},                                                  // half the diagonal of 100 x 100
        {{540, 960}, 35.3553f},                                                    // half the pixels
        {{1080, 2340}, 0.5f * std::hypot(100.0f, 100.0f * 2340.0f / 1920.0f)},  // the ratios differ
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.y);
        // Clears the previous case's canvas, and the frame after it lets the destruction finish
        // before a new joystick is built.
        for (engine::SceneObject* root : scene().roots()) root->destroy();
        frame();
        build(c.screen);
        // Still zero here, because creation does not measure; the next frame does.
        EXPECT_EQ(joystick->maxDeltaMag, 0.0f);
        EXPECT_TRUE(hidden()) << "base and ball hide at creation";
        frame();
        EXPECT_NEAR(joystick->maxDeltaMag, c.maxDeltaMag, 1e-3f);
        EXPECT_NEAR(joystick->ratioX, c.screen.x / 1080.0f, 1e-6f);
        EXPECT_NEAR(joystick->ratioY, c.screen.y / 1920.0f, 1e-6f);
        // Measuring again at this size would give about 139.37, half the diagonal of 185.19 x
        // 208.33, so a repeated measure could not go unnoticed.
        input.setScreenSize({2000, 4000});
        frame();
        EXPECT_NEAR(joystick->maxDeltaMag, c.maxDeltaMag, 1e-3f) << "measured once only";
    }
}

TEST_F(NimboJoystickTest, APressStartsWithAZeroOffsetAndShowsTheJoystickThere) {
    build();
    frame();
    press(0, {300, 400});
    // The first drag step runs inside the press itself, so a zero offset is reported before begin
    // and down.
    EXPECT_EQ(take(), (Log{"delta 0.00,0.00", "normalized 0.00,0.00", "begin", "down 300.00,400.00"}));
    EXPECT_TRUE(joystick->isTouching);
    EXPECT_TRUE(shown());
    EXPECT_EQ(base->screenPosition(), vec2(300, 400));
    EXPECT_EQ(ball->screenPosition(), vec2(300, 400));
    frame();
    EXPECT_EQ(take(), (Log{"delta 0.00,0.00", "normalized 0.00,0.00"})) << "one drag step per frame";
}

TEST_F(NimboJoystickTest, TheOffsetIsLimitedToTheLargestOffsetWhileTheBallStaysUnderTheFinger) {
    const struct {
        const char* what;
        bool limit;
        bool show;
        Log expected;
    } cases[] = {
        {"limited", true, true, {"delta 70.71,0.00", "normalized 1.00,0.00"}},
        {"unlimited", false, true, {"delta 141.42,0.00", "normalized 2.00,0.00"}},
        {"hidden joystick, same events", true, false, {"delta 70.71,0.00", "normalized 1.00,0.00"}},
    };
    build();
    frame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        joystick->limitMaxDelta = c.limit;
        joystick->showJoystick = c.show;
        press(0, {500, 500});
        moveTo(0, {500 + 141.42f, 500});
        // The press has already logged its own lines, so just the last two are compared: the delta
        // and normalized values of the latest drag step.
        const Log steps(log.end() - 2, log.end());
        EXPECT_EQ(steps, c.expected);
        if (c.show) {
            EXPECT_TRUE(shown());
            EXPECT_NEAR(ball->screenPosition().x, 641.42f, 1e-3f) << "the ball is not held inside the base";
            EXPECT_EQ(base->screenPosition(), vec2(500, 500));
        } else {
            EXPECT_TRUE(hidden());
        }
        lift(0, {641.42f, 500});
        EXPECT_TRUE(hidden());
        take();
    }
}

TEST_F(NimboJoystickTest, AReleaseEndsTheDragAndOnlyAPressThatNeverDraggedClicks) {
    build();
    frame();
    press(0, {500, 500});
    take();
    lift(0, {500, 500});
    // The click comes last, after the drag has ended and the finger is reported up.
    EXPECT_EQ(take(), (Log{"end", "up 500.00,500.00", "click 500.00,500.00"}));
    EXPECT_FALSE(joystick->isTouching);
    EXPECT_FALSE(joystick->dragCR.running());

    press(0, {500, 500});
    moveTo(0, {560, 500});
    moveTo(0, {500, 500});  // back where it pressed: still a drag
    take();
    lift(0, {500, 500});
    EXPECT_EQ(take(), (Log{"end", "up 500.00,500.00"}));
    EXPECT_FALSE(joystick->isDragging);
    // Gives a drag step left running a chance to log something.
    frame();
    EXPECT_TRUE(take().empty()) << "no drag steps after the release";
}

TEST_F(NimboJoystickTest, AFollowingBaseGlidesTowardTheFinger) {
    build();
    frame();
    joystick->lerpJoystick = true;
    press(0, {500, 500});
    moveTo(0, {600, 500});
    // One step of 1/64 s: close 5/64 of the gap, then up to 10/64 pixels more.
    const float cached = 500.0f + 100.0f * 5.0f / 64.0f + 10.0f / 64.0f;
    // With the numbers put in: 500 + 7.8125 + 0.15625 = 507.96875.
    EXPECT_NEAR(joystick->cachedPos.x, cached, 1e-3f);
    EXPECT_NEAR(base->screenPosition().x, cached, 1e-3f);
    // The delta is the second to last line, as the normalized value follows it. A limited offset
    // would read 70.71 here.
    EXPECT_EQ(log[log.size() - 2], "delta 100.00,0.00") << "not limited while the base follows";
}

TEST_F(NimboJoystickTest, ASecondFingerNeitherStealsNorEndsTheJoystick) {
    build();
    frame();
    press(0, {500, 500});
    press(1, {800, 800});
    moveTo(1, {900, 900});
    moveTo(0, {530, 500});
    // 30 pixels over 70.7107 is 0.424. The second finger, 400 pixels away on both axes, would have
    // given a far larger value.
    EXPECT_EQ(log.back(), "normalized 0.42,0.00") << "offset from the first finger's press";
    lift(1, {900, 900});
    EXPECT_TRUE(joystick->isTouching);
    EXPECT_TRUE(shown());
    take();
    lift(0, {530, 500});
    // No click follows, because the first finger was dragged.
    EXPECT_EQ(take(), (Log{"end", "up 530.00,500.00"}));
}

// No frame runs between build and the press, so the largest offset is still zero when the first
// step divides by it.
TEST_F(NimboJoystickTest, APressBeforeTheMeasureReportsAZeroNormalizedOffsetNotADivisionByZero) {
    build();
    press(engine::Input::kMouse, {500, 500});
    EXPECT_NEAR(joystick->maxDeltaMag, 70.7107f, 1e-3f) << "measured at the end of that frame";
    // Index 1 is the normalized line of that first step. Zero divided by zero would have been
    // logged as nan.
    EXPECT_EQ(log.at(1), "normalized 0.00,0.00");
}

TEST_F(NimboJoystickTest, AJoystickSwitchedOffMidPressEndsTheDragAndStartsTheNextPressClean) {
    build();
    frame();
    press(0, {500, 500});
    take();
    joystick->object().setActive(false);
    // Neither up nor click is reported, since the finger is still on the screen.
    EXPECT_EQ(take(), (Log{"end"})) << "the squad must not keep running on the last offset";
    joystick->object().setActive(true);
    joystick->object().setActive(false);
    EXPECT_EQ(take(), Log{}) << "only a press in progress ends";
    // The finger leaves while the joystick is off, and this must not bring back the touch state or
    // the graphics.
    lift(0, {500, 500});
    EXPECT_FALSE(joystick->isTouching);
    EXPECT_TRUE(hidden());
    joystick->object().setActive(true);
    take();
    // Another finger at another place shows that nothing is carried over: measured from the old
    // press point, the delta would be 200.00,200.00.
    press(1, {700, 700});
    EXPECT_EQ(take(), (Log{"delta 0.00,0.00", "normalized 0.00,0.00", "begin", "down 700.00,700.00"}));
}

}  // namespace
