/*
 * Checks where UI rectangles land on the screen: how a canvas scales to the window, how anchors,
 * pivots, sizes and parent scales turn into pixels, and how a vertical layout positions its
 * children. Expected values are worked out by hand and compared through expectNear. Apart from the
 * scaler test, which builds its own engine, the tests run in a 540x960 window, so lengths given in
 * canvas units come out halved in pixels. Y grows upwards throughout.
 */
#include <gtest/gtest.h>

#include "engine/ui/vertical_layout.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using glm::vec2;
using uitest::RectLayout;

// Compares the axes separately, so a failure shows which one is off. The tolerance is needed for
// values such as 1920 / 0.5625, which the table below can only write as 3413.333.
void expectNear(vec2 actual, vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// The factor is the smaller of width / 1080 and height / 1920, and the canvas size is the screen
// divided by it. For 1536x2048 the ratios are 1.422 and 1.067; the smaller gives 1440x1920 units,
// so the full reference height fits and the width gains 360.
TEST(UiCanvasScaler, FitsTheReferenceLayoutAndGivesTheSpareRoomToTheLongerSide) {
    const struct {
        vec2 screen;
        float factor;
        vec2 canvasUnits;
    } cases[] = {
        {{1080, 1920}, 1.0f, {1080, 1920}},      // the reference phone
        {{540, 960}, 0.5f, {1080, 1920}},        // same shape, smaller
        {{1080, 2340}, 1.0f, {1080, 2340}},      // a taller phone: matches the width, gains height
        {{1440, 3200}, 4.0f / 3.0f, {1080, 2400}},
        {{1536, 2048}, 2048.0f / 1920.0f, {1440, 1920}},  // a tablet: matches the height, gains width
        {{1920, 1080}, 0.5625f, {3413.333f, 1920}},        // a landscape desktop window
        {{0, 0}, 1.0f, {0, 0}},                            // a minimized window divides by nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        engine::Engine e;
        // Starts from a valid dummy size, which each case then replaces.
        engine::Input input(e, {1, 1});
        // The input refuses a zero size: the factor for it is asked of the scaler directly.
        input.setScreenSize(c.screen);
        engine::SceneObject& o = e.scenes().active().create("Canvas");
        const auto& scaler = o.addComponent<engine::CanvasScaler>();
        const auto& canvas = o.addComponent<engine::Canvas>();
        EXPECT_NEAR(scaler.scaleFactor(c.screen), c.factor, 1e-5f);
        // The zero case stops at the factor: its size was not accepted by the input, so the canvas
        // has no matching rectangle to compare.
        if (c.screen.x > 0) expectNear(canvas.rootRect().size, c.canvasUnits, "canvas size in units");
    }
}

class UiLayout : public uitest::UiTest {
protected:
    void SetUp() override { input.setScreenSize({540, 960}); }  // half the reference: 2 units per pixel
};

// Positions and sizes are in units, expected corners in pixels. For the centred case the anchor is
// at (270, 480) and 200x100 units become 100x50 pixels, giving 220 to 320 and 455 to 505. With
// stretched anchors the size is added to the anchored span: 1080 - 40 = 1040 units, or 520 pixels,
// leaving a margin of 10 on either side.
TEST_F(UiLayout, AnchorsPivotsAndSizesPlaceRectanglesOnScreen) {
    const struct {
        const char* what;
        RectLayout layout;
        vec2 min;
        vec2 max;
    } cases[] = {
        {"centred point anchor", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}}, {220, 455}, {320, 505}},
        {"bottom-left corner with offset", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {5, 10}, {55, 35}},
        {"top-right corner, pivot top-right", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}}, {485, 905}, {535, 955}},
        {"stretched with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}}, {10, 10}, {530, 950}},
        {"top bar across the width", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}}, {0, 900}, {540, 960}},
        {"pivot moves the rect, not the anchor", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 100}}, {270, 430}, {320, 480}},
    };
    engine::Canvas& canvas = makeCanvas();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::ScreenRect r = rect(canvas.object(), c.what, c.layout).screenRect();
        expectNear(r.min(), c.min, "min");
        expectNear(r.max(), c.max, "max");
    }
}

// The parent covers 200 pixels around (270, 480), so its lower left corner is at (170, 380).
// Doubled around its centre it starts at (70, 280), and the child, 50 pixels wide before, now
// spans 100 from there.
TEST_F(UiLayout, ChildrenFollowTheirParentsRectangleAndScale) {
    engine::Canvas& canvas = makeCanvas();
    engine::RectTransform& parent = rect(canvas.object(), "Parent", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
    engine::RectTransform& child = rect(parent.object(), "Child", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}});
    expectNear(child.screenRect().min(), {170, 380}, "at the parent's corner");

    parent.object().transform().setLocalScale({2, 2, 1});  // a punch grows it around its pivot
    const engine::ScreenRect scaled = child.screenRect();
    expectNear(scaled.min(), {70, 280}, "scaled min");
    expectNear(scaled.max(), {170, 380}, "scaled max");
    // The corners of a ScreenRect are in pixels with all scales applied, while its size stays in
    // the rectangle's own units; the two must not be mixed.
    EXPECT_EQ(scaled.size, vec2(100, 100)) << "own units do not change with scale";
}

// The uneven parent scale makes a mix-up of the axes show. The parent's top right corner, the
// child's anchor, is at pixel (160, 440), so reaching (300, 700) takes 140 and 260 pixels. Divided
// by the canvas factor 0.5 and the parent's scale, that is an offset of (560, 260) units.
TEST_F(UiLayout, ScreenPositionPutsThePivotOnAPixelThroughAnyParents) {
    engine::Canvas& canvas = makeCanvas();
    engine::RectTransform& parent = rect(canvas.object(), "Parent", {{0, 0}, {0, 0}, {0, 0}, {120, 80}, {400, 400}});
    parent.object().transform().setLocalScale({0.5f, 2, 1});
    engine::RectTransform& child = rect(parent.object(), "Child", {{1, 1}, {1, 1}, {0.25f, 0.75f}, {0, 0}, {50, 50}});
    child.setScreenPosition({300, 700});
    expectNear(child.screenPosition(), {300, 700}, "pivot");

    // One zero axis is enough: converting back would divide by zero, so the whole move is dropped
    // and the y position stays as well.
    parent.object().transform().setLocalScale({0, 1, 1});
    const vec2 before = child.anchoredPosition;
    child.setScreenPosition({10, 10});
    EXPECT_EQ(child.anchoredPosition, before) << "a parent scaled to nothing has no place to move to";
}

TEST_F(UiLayout, AVerticalLayoutStacksItsChildrenCentredAndClosesUpOverThoseThatLeave) {
    engine::Canvas& canvas = makeCanvas();
    // The stack keeps the default 100x100 size, less than its children need; they are centred on
    // it and neither squeezed nor cut.
    engine::RectTransform& stack = rect(canvas.object(), "Stack", {});
    auto& layout = stack.object().addComponent<engine::VerticalLayout>();
    layout.spacing = 10.0f;
    engine::RectTransform& a = rect(stack.object(), "A", {.size = {200, 100}});
    engine::RectTransform& b = rect(stack.object(), "B", {.anchorMin = {0, 0}, .pivot = {0, 1}, .size = {300, 50}});
    engine::RectTransform& c = rect(stack.object(), "C", {.pivot = {0.5f, 0}, .size = {100, 60}});
    // Destroyed with no frame run before arrange(), so the layout itself has to pass over it.
    // Counted in, it would raise the total from 230 to 740.
    rect(stack.object(), "Leaving", {.size = {100, 500}}).object().destroy();

    // A, B and C: 230 units tall with the spacing, so the top is 115 above the centre; each
    // child is placed by its pivot, B's on its top-left corner.
    layout.arrange();
    // A's top is at 115 and its pivot halfway down its 100 units, hence 65. B starts 10 below A's
    // bottom at 15, hence 5, and C's bottom edge ends the stack at -115.
    expectNear(a.anchoredPosition, {0, 65}, "A");
    expectNear(b.anchoredPosition, {-150, 5}, "B");
    expectNear(c.anchoredPosition, {0, -115}, "C");
    expectNear(b.anchorMin, {0.5f, 0.5f}, "B's anchors are the centre");

    // B switched off takes no room: A and C close up around the centre.
    b.object().setActive(false);
    layout.arrange();
    // What remains is 100 + 10 + 60 = 170 units, so the top is at 85: the spacing next to B goes
    // along with B.
    expectNear(a.anchoredPosition, {0, 35}, "A without B");
    expectNear(c.anchoredPosition, {0, -85}, "C without B");
}

}  // namespace
