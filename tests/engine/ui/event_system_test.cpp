/*
 * Presses, moves and lifts numbered pointers over elements at known pixels and checks which
 * handlers hear of it, and in what order. Recorders write to one log shared by the whole test, so
 * the order of notices between elements is checked too; take() empties it, so a check sees just
 * what came since the last one. The button tests count clicks instead. Where an object is
 * destroyed, a frame runs before the pointer is used again.
 */
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer_handler.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using glm::vec2;
using uitest::RectLayout;
using Log = std::vector<std::string>;

// Writes every notice it hears as "<object> <notice> <pointer>".
class Recorder : public engine::Component, public engine::PointerHandler {
public:
    explicit Recorder(Log& log) : log_(log) {}
    void handlePointerDown(const engine::PointerEventData& d) override { note("down", d); }
    void handlePointerUp(const engine::PointerEventData& d) override { note("up", d); }
    void handlePointerClick(const engine::PointerEventData& d) override { note("click", d); }
    void handleBeginDrag(const engine::PointerEventData& d) override { note("begin", d); }
    void handleDrag(const engine::PointerEventData& d) override { note("drag", d); }
    void handleEndDrag(const engine::PointerEventData& d) override { note("end", d); }

private:
    void note(const char* what, const engine::PointerEventData& d) { log_.push_back(fmt::format("{} {} {}", name(), what, d.pointerId)); }
    Log& log_;
};

class UiEvents : public uitest::UiTest {
protected:
    Log log;
    engine::Canvas* canvas = nullptr;

    void SetUp() override { canvas = &makeCanvas(); }

    // A 200 x 200 element with its bottom-left corner at `corner` (pixels: the canvas is 1:1).
    engine::RectTransform& element(engine::SceneObject& parent, const std::string& name, vec2 corner) {
        // The panel brings the image that covers the area, and the recorder makes the object a
        // handler; the tests below take these two apart.
        engine::RectTransform& r = panel(parent, name, {{0, 0}, {0, 0}, {0, 0}, corner, {200, 200}});
        r.object().addComponent<Recorder>(log);
        return r;
    }
    Log take() { return std::exchange(log, {}); }
};

TEST_F(UiEvents, APressGoesToTheTopmostElementUnderIt) {
    element(canvas->object(), "A", {100, 100});
    element(canvas->object(), "B", {200, 200});  // a later sibling, drawn over A
    engine::Canvas& top = makeCanvas("Top", 1);
    element(top.object(), "C", {250, 250});
    const struct {
        vec2 at;
        // A covers 100 to 300 on both axes, B 200 to 400 and C 250 to 450. At (280, 280) all three
        // overlap and C wins by its canvas's sorting order; (390, 230) is right of A and below C,
        // so it is B's.
        const char* hears;
    } cases[] = {{{150, 150}, "A"}, {{220, 220}, "B"}, {{280, 280}, "C"}, {{390, 230}, "B"}, {{600, 600}, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        press(0, c.at);
        lift(0, c.at);
        const Log expected = c.hears ? Log{fmt::format("{} down 0", c.hears), fmt::format("{} up 0", c.hears),
                                           fmt::format("{} click 0", c.hears)}
                                     : Log{};
        EXPECT_EQ(take(), expected);
    }
}

TEST_F(UiEvents, TheNearestHandlerAboveTheHitHearsItAndABackdropShieldsWhatIsBehind) {
    engine::RectTransform& button = element(canvas->object(), "Button", {100, 100});
    panel(button.object(), "Icon", {});  // an image without a handler of its own
    engine::RectTransform& label = rect(button.object(), "Text", {});
    label.object().addComponent<engine::Label>();  // labels take no presses
    // The icon has no handler, so the search goes up through its parents and finds the button's
    // recorder.
    press(0, {200, 200});
    lift(0, {200, 200});
    EXPECT_EQ(take(), (Log{"Button down 0", "Button up 0", "Button click 0"}));

    // A later sibling of the button that fills the canvas. It is hit first, and neither it nor its
    // parents have a handler. The search goes up the tree and not on to what is drawn beneath, so
    // nobody hears the press.
    panel(canvas->object(), "Backdrop", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    press(0, {200, 200});
    lift(0, {200, 200});
    EXPECT_TRUE(take().empty()) << "the backdrop is over the button";
}

TEST_F(UiEvents, NoticesOfAPressComeInOrderAndDragsBeginPastTheThreshold) {
    element(canvas->object(), "A", {100, 100});
    // The wobble strays about 6 pixels from the press and stays a tap, while 40 pixels begin a
    // drag. The first move past the threshold gives both begin and drag. A click depends on where
    // the pointer is released and not on whether it dragged, so coming back to A still clicks,
    // between up and end.
    const struct {
        const char* what;
        std::vector<vec2> moves;
        vec2 release;
        Log expected;
    } cases[] = {
        {"tap", {}, {150, 150}, {"A down 0", "A up 0", "A click 0"}},
        {"a wobble under the threshold", {{155, 153}}, {152, 150}, {"A down 0", "A up 0", "A click 0"}},
        {"drag and back", {{190, 150}, {200, 150}, {160, 150}}, {160, 150},
         {"A down 0", "A begin 0", "A drag 0", "A drag 0", "A drag 0", "A up 0", "A click 0", "A end 0"}},
        {"drag off the element", {{400, 400}}, {400, 400}, {"A down 0", "A begin 0", "A drag 0", "A up 0", "A end 0"}},
        {"drag off the window", {{-100, 5000}}, {-100, 5000}, {"A down 0", "A begin 0", "A drag 0", "A up 0", "A end 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        press(0, {150, 150});
        for (vec2 m : c.moves) moveTo(0, m);
        lift(0, c.release);
        EXPECT_EQ(take(), c.expected);
    }
}

TEST_F(UiEvents, EachPointerStaysWithTheElementItPressed) {
    element(canvas->object(), "A", {100, 100});
    element(canvas->object(), "B", {500, 500});
    press(0, {150, 150});
    press(1, {550, 550});
    moveTo(0, {550, 550});   // finger 0 over B: still A's
    moveTo(1, {150, 150});   // finger 1 over A: still B's
    // B hears the up of its own pointer but no click, as the release is not over B; A, which lies
    // under it, hears nothing. Pointer 0 is later lifted over A and does click.
    lift(1, {150, 150});
    moveTo(0, {560, 560});
    lift(0, {150, 150});
    EXPECT_EQ(take(), (Log{"A down 0", "B down 1", "A begin 0", "A drag 0", "B begin 1", "B drag 1", "B up 1",
                           "B end 1", "A drag 0", "A up 0", "A click 0", "A end 0"}));
}

TEST_F(UiEvents, StrayAndOrphanedPointersLeaveEveryoneConsistent) {
    engine::RectTransform& a = element(canvas->object(), "A", {100, 100});
    element(canvas->object(), "B", {500, 500});
    lift(3, {150, 150});  // up without down
    moveTo(3, {150, 150});
    EXPECT_TRUE(take().empty());

    press(0, {150, 150});
    a.object().destroy();
    // Lets the destruction take effect while pointer 0 is still down, so the move and lift that
    // follow belong to an element that is gone.
    frame();
    moveTo(0, {300, 300});
    lift(0, {150, 150});
    EXPECT_EQ(take(), (Log{"A down 0"})) << "a destroyed element hears nothing more";

    press(0, {550, 550});
    // The second press first ends the old one in full, with up and click, so that each down in the
    // log is matched by an up.
    press(0, {560, 560});  // its up was lost: released, then pressed again
    lift(0, {560, 560});
    EXPECT_EQ(take(), (Log{"B down 0", "B up 0", "B click 0", "B down 0", "B up 0", "B click 0"}));

    press(0, {-5, 150});  // outside the window
    lift(0, {-5, 150});
    EXPECT_TRUE(take().empty());
}

TEST_F(UiEvents, AnElementScaledToNothingOrInactiveTakesNoPress) {
    engine::RectTransform& a = element(canvas->object(), "A", {100, 100});
    a.object().transform().setLocalScale(glm::vec3(0.0f));
    press(0, {150, 150});
    lift(0, {150, 150});
    // Restored so that the second press tests the disabled handler alone; the image can still be
    // hit. The one check at the end covers both presses.
    a.object().transform().setLocalScale(glm::vec3(1.0f));
    a.object().getComponent<Recorder>()->setEnabled(false);
    press(0, {150, 150});
    lift(0, {150, 150});
    EXPECT_TRUE(take().empty());
}

TEST_F(UiEvents, AButtonClicksWhenReleasedOverItWhileInteractable) {
    engine::RectTransform& r = panel(canvas->object(), "Button", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}});
    engine::Button& button = r.object().addComponent<engine::Button>();
    int clicks = 0;
    // Kept in a named local because the delegate is given its address; it has to live through all
    // the presses below.
    auto count = [&clicks] { ++clicks; };
    button.onClick.add(engine::Delegate<>::of(&count));

    press(0, {150, 150});
    lift(0, {150, 150});
    EXPECT_EQ(clicks, 1);
    press(0, {150, 150});
    // The press was over the button, which spans (100, 100) to (300, 200), but this release is
    // not. The counter is never reset, so it must stay at 1 from here on.
    lift(0, {800, 800});
    EXPECT_EQ(clicks, 1) << "released elsewhere";
    button.interactable = false;
    press(0, {150, 150});
    lift(0, {150, 150});
    EXPECT_EQ(clicks, 1) << "not interactable";
}

// A choice button wired to the panel that made it: when the panel is destroyed and the
// button is not, a click must not reach the freed panel.
class ClickTaker : public engine::Component {
public:
    // Points at a counter in the test, which can still be read once the component is destroyed.
    int* clicks = nullptr;
    void onClick() { ++*clicks; }
};

TEST_F(UiEvents, AClickHandlerOfADestroyedComponentDoesNotRun) {
    engine::RectTransform& r = panel(canvas->object(), "Button", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}});
    engine::Button& button = r.object().addComponent<engine::Button>();
    int doomedClicks = 0, survivorClicks = 0;
    ClickTaker& doomed = make("Panel").addComponent<ClickTaker>();
    ClickTaker& survivor = make("Squad").addComponent<ClickTaker>();
    doomed.clicks = &doomedClicks;
    survivor.clicks = &survivorClicks;
    button.onClick.add<&ClickTaker::onClick>(&doomed);
    // Added after the doomed one, so this handler runs only if the click passes over the dead
    // entry and goes on. Nothing here removes either handler from onClick by hand.
    button.onClick.add<&ClickTaker::onClick>(&survivor);

    doomed.object().destroy();
    frame();
    press(0, {150, 150});
    lift(0, {150, 150});
    EXPECT_EQ(doomedClicks, 0);
    EXPECT_EQ(survivorClicks, 1);
}

}  // namespace
