/*
 * Builds small trees of UI elements and checks the quads and batches that build() makes of them,
 * in pixels of a 1080 x 1920 canvas. Tests change an element and call build() again on the same
 * list; a build replaces the quads of the one before, which the repeated counts rely on. The last
 * test runs frames instead of building, to check where a world anchor puts its element.
 */
#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "engine/ui/font.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/world_anchor.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using glm::vec2;
using glm::vec4;
using uitest::RectLayout;

class UiDrawList : public uitest::UiTest {
protected:
    engine::UiDrawList list;

    // Bottom-left and top-right corners of quad q, and its top-left and bottom-right uv.
    vec2 min(std::size_t q) const { return list.vertices()[q * 4].position; }
    vec2 max(std::size_t q) const { return list.vertices()[q * 4 + 2].position; }
    // Each quad has four vertices, and v grows downwards while y grows upwards. The least uv is
    // therefore at vertex 3 and the greatest at vertex 1, not at vertices 0 and 2 where the
    // positions are read.
    vec2 uvMin(std::size_t q) const { return list.vertices()[q * 4 + 3].uv; }
    vec2 uvMax(std::size_t q) const { return list.vertices()[q * 4 + 1].uv; }
    vec4 color(std::size_t q) const { return list.vertices()[q * 4].color; }
};

TEST_F(UiDrawList, DrawsCanvasesBySortingOrderAndEachTreeParentsFirst) {
    // The front canvas is made first, so drawing in order of creation would fail the checks below.
    engine::Canvas& front = makeCanvas("Front", 5);
    engine::Canvas& back = makeCanvas("Back", 0);
    engine::RectTransform& frontPanel = panel(front.object(), "FrontPanel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    frontPanel.object().getComponent<engine::Image>()->color = {1, 0, 0, 1};
    engine::RectTransform& backPanel = panel(back.object(), "BackPanel", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 200}});
    backPanel.object().getComponent<engine::Image>()->sprite = "bar";
    // Stretched over its parent but 20 smaller each way: 100 x 200 becomes 80 x 180 centred at
    // (50, 100), which runs from (10, 10) to (90, 190).
    panel(backPanel.object(), "Child", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}});

    list.build();
    ASSERT_EQ(list.quadCount(), 3u);
    EXPECT_EQ(min(0), vec2(0, 0));
    EXPECT_EQ(max(0), vec2(100, 200)) << "the back canvas first";
    EXPECT_EQ(min(1), vec2(10, 10));
    EXPECT_EQ(max(1), vec2(90, 190)) << "then its child over it";
    EXPECT_EQ(max(2), vec2(1080, 1920));
    EXPECT_EQ(color(2), vec4(1, 0, 0, 1)) << "the front canvas last";
    EXPECT_EQ(uvMin(0), vec2(0, 0));
    EXPECT_EQ(uvMax(0), vec2(1, 1));

    // The child and the front panel share a texture and are drawn one after the other, so quads 1
    // and 2 join in one batch although they belong to different canvases.
    ASSERT_EQ(list.batches().size(), 2u) << "one batch per run of one texture";
    EXPECT_EQ(list.batches()[0].sprite, "bar");
    EXPECT_EQ(list.batches()[0].quadCount, 1u);
    EXPECT_EQ(list.batches()[1].sprite, "");
    EXPECT_EQ(list.batches()[1].firstQuad, 1u);
    EXPECT_EQ(list.batches()[1].quadCount, 2u);
}

TEST_F(UiDrawList, AFilledImageShowsItsShareOfThePictureFromTheLeftOrTheBottom) {
    using Fill = engine::Image::FillMethod;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Fill method;
        float amount;
        vec2 max;    // of a 200 x 100 image at the origin
        vec2 uvMin;  // the picture's top-left corner is (0, 0)
    } cases[] = {
        {Fill::Horizontal, 0.3f, {60, 100}, {0, 0}},
        {Fill::Vertical, 0.25f, {200, 25}, {0, 0.75f}},
        {Fill::Horizontal, 1.7f, {200, 100}, {0, 0}},  // an overfull ratio shows a full bar
        {Fill::None, 0.2f, {200, 100}, {0, 0}},        // a simple image ignores the amount
    };
    engine::Canvas& canvas = makeCanvas();
    engine::Image& image = *panel(canvas.object(), "Bar", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 100}}).object().getComponent<engine::Image>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        image.fillMethod = c.method;
        image.setFillAmount(c.amount);
        list.build();
        ASSERT_EQ(list.quadCount(), 1u);
        EXPECT_EQ(min(0), vec2(0, 0));
        EXPECT_NEAR(max(0).x, c.max.x, 1e-4f);
        EXPECT_NEAR(max(0).y, c.max.y, 1e-4f);
        // The picture is cropped, not squeezed. A quarter from the bottom is 25 of 100 high and
        // has its top edge at v = 0.75; 0.3 from the left is 60 of 200 wide and ends at u = 0.3.
        EXPECT_NEAR(uvMin(0).y, c.uvMin.y, 1e-6f);
        EXPECT_NEAR(uvMax(0).x, c.max.x / 200, 1e-6f);
        EXPECT_EQ(uvMax(0).y, 1.0f);
    }
    // NaN needs its own check because comparisons with it are false, so a plain clamp can let it
    // through. It must end as 0, like a negative amount.
    for (float empty : {0.0f, -0.5f, nan}) {
        // The last case above left the method at None, which ignores the amount, so it has to be
        // set again.
        image.fillMethod = Fill::Horizontal;
        image.setFillAmount(empty);
        EXPECT_EQ(image.fillAmount(), 0.0f);
        list.build();
        EXPECT_EQ(list.quadCount(), 0u) << "an empty bar draws nothing";
    }
}

TEST_F(UiDrawList, HiddenElementsDrawNothing) {
    engine::Canvas& canvas = makeCanvas();
    engine::RectTransform& parent = panel(canvas.object(), "Parent", {});
    // Parent and child draw one quad each. Hiding the parent object or the canvas takes both away;
    // hiding just the child's image leaves the parent's quad.
    engine::Image& child = *panel(parent.object(), "Child", {}).object().getComponent<engine::Image>();
    const struct {
        const char* what;
        std::function<void(bool)> hide;  // true hides, false shows again
        std::size_t quadsLeft;
    } cases[] = {
        {"inactive parent", [&](bool h) { parent.object().setActive(!h); }, 0},
        {"parent scaled to nothing", [&](bool h) { parent.object().transform().setLocalScale(glm::vec3(h ? 0.0f : 1.0f)); }, 0},
        {"disabled image", [&](bool h) { child.setEnabled(!h); }, 1},
        {"transparent image", [&](bool h) { child.color.a = h ? 0.0f : 1.0f; }, 1},
        {"disabled canvas", [&](bool h) { canvas.setEnabled(!h); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.hide(true);
        list.build();
        EXPECT_EQ(list.quadCount(), c.quadsLeft);
        // Showing it again must bring back both quads, which also gives the next case a clean
        // start.
        c.hide(false);
        list.build();
        EXPECT_EQ(list.quadCount(), 2u);
    }
}

TEST_F(UiDrawList, LabelsDrawGlyphQuadsFromTheFontAtlasInTheirColours) {
    engine::Canvas& canvas = makeCanvas();
    engine::RectTransform& r = rect(canvas.object(), "Label", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {600, 100}});
    engine::Label& label = r.object().addComponent<engine::Label>();
    label.font = engine::Font::load(uitest::kFontPath);
    label.setText("<color=yellow>Lvl</color> 3");
    label.color = {1, 1, 1, 1};

    list.build();
    // The text shows as "Lvl 3": the tags and the space make no quads, which leaves three yellow
    // glyphs and one in the label's own colour.
    ASSERT_EQ(list.quadCount(), 4u);
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].font, label.font.get());
    for (std::size_t q = 0; q < 4; ++q) {
        EXPECT_EQ(color(q), q < 3 ? vec4(1, 1, 0, 1) : vec4(1)) << q;
        EXPECT_GE(min(q).x, 100.0f);
        EXPECT_LE(max(q).y, 200.0f);
    }

    // A tag replaces the red, green and blue of its glyphs but not their alpha, so a fade reaches
    // tagged and plain text alike.
    label.color.a = 0.25f;  // a fade
    list.build();
    EXPECT_EQ(color(0), vec4(1, 1, 0, 0.25f));
    EXPECT_EQ(color(3), vec4(1, 1, 1, 0.25f));
}

TEST_F(UiDrawList, AWorldAnchorPlacesItsElementOverTheProjectedPointEachLateFrame) {
    engine::Canvas& canvas = makeCanvas();
    canvas.worldToScreen = [](const glm::vec3& p) { return glm::vec3(p.x * 10, p.z * 10, p.y); };
    engine::SceneObject& fighter = make("Fighter");
    fighter.transform().setPosition({50, 0, 70});
    engine::RectTransform& bar = rect(canvas.object(), "Bar", {});
    engine::WorldAnchor& anchor = bar.object().addComponent<engine::WorldAnchor>();
    anchor.target = fighter;
    anchor.worldOffset = {0, 0, 1};

    frame();
    EXPECT_EQ(bar.screenPosition(), vec2(500, 710));

    // The new point is at x = 900, and 16 / 64 = 0.25 of the 400 pixels to go takes the bar from
    // 500 to 600.
    anchor.followRate = 16.0f;  // a quarter of the way per 1/64 s frame
    fighter.transform().setPosition({90, 0, 70});
    frame();
    EXPECT_NEAR(bar.screenPosition().x, 600, 1e-3f);
    EXPECT_NEAR(bar.screenPosition().y, 710, 1e-3f);

    canvas.worldToScreen = [](const glm::vec3&) { return std::optional<glm::vec3>(); };  // no camera for now
    // Were this point projected, the bar would be pulled towards x = 100, so staying at 600 shows
    // that the move was skipped.
    fighter.transform().setPosition({10, 0, 10});
    frame();
    EXPECT_NEAR(bar.screenPosition().x, 600, 1e-3f) << "a point that cannot be projected leaves the element";

    fighter.destroy();
    frame();
    frame();
    EXPECT_NEAR(bar.screenPosition().x, 600, 1e-3f) << "a gone target leaves the element where it was";
}

}  // namespace
