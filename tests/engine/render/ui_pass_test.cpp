// The UI's draw list on screen, over the 3D scene.

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_mask.h"
#include "tests/engine/render/gl_fixture.h"

namespace {

using engine::SceneObject;

class RenderUi : public testsupport::GlTest {
protected:
    std::unique_ptr<engine::Input> input;
    SceneObject* canvas = nullptr;

    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        // As the program does: the UI lays out for the framebuffer's pixels.
        input = std::make_unique<engine::Input>(engine, glm::vec2(world.screenSize()));
        canvas = &make("Canvas");
        canvas->addComponent<engine::CanvasScaler>();
        canvas->addComponent<engine::Canvas>();
    }
    void TearDown() override {
        GlTest::TearDown();
        input.reset();
    }

    // A rectangle of `size` reference units centred `at` units from the screen's centre.
    SceneObject& element(glm::vec2 at, glm::vec2 size) {
        SceneObject& o = canvas->createChild("Element");
        auto& r = o.addComponent<engine::RectTransform>();
        r.anchoredPosition = at;
        r.sizeDelta = size;
        return o;
    }
    engine::Image& image(glm::vec2 at, glm::vec2 size, glm::vec4 color) {
        engine::Image& i = element(at, size).addComponent<engine::Image>();
        i.color = color;
        return i;
    }
    static constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // White text in DejaVu Sans, centred in a square filling most of the screen.
    void label(std::string text, float fontSize) {
        engine::Label& l = element({0, 0}, {1000, 1000}).addComponent<engine::Label>();
        l.font = engine::Font::load(kFont);
        l.style.fontSize = fontSize;
        l.setText(std::move(text));
    }
    // A point given in reference units from the centre, in framebuffer pixels.
    glm::ivec2 px(glm::vec2 units) const {
        const glm::vec2 scale = glm::vec2(world.screenSize()) / glm::vec2(1080.0f, 1920.0f);
        return glm::ivec2(glm::vec2(world.screenSize()) * 0.5f + units * scale);
    }
};

TEST_F(RenderUi, ImagesAndFillsDrawOverTheSceneWithStraightAlpha) {
    engine::Camera& cam = camera({0, 0, -5}, {0, 0, 0});
    cam.backgroundColor = {0, 0, 0, 1};
    make("Cube").addComponent<engine::MeshRenderer>(engine::meshes::box(),
                                                    engine::Material::create(engine::Shader::Unlit, {1, 0, 0, 1}));
    image({0, 0}, {200, 200}, {0, 0, 1, 1});
    engine::Image& bar = image({0, -700}, {800, 100}, {1, 1, 1, 1});
    bar.fillMethod = engine::Image::FillMethod::Horizontal;
    bar.setFillAmount(0.5f);
    image({0, 700}, {400, 100}, {0, 1, 0, 0.5f});

    const engine::Screenshot s = shot();
    auto at = [&](glm::vec2 units) { return s.at(px(units).x, px(units).y); };
    EXPECT_EQ(at({0, 0}), glm::u8vec4(0, 0, 255, 255)) << "the image over the cube";
    EXPECT_EQ(at({150, 0}), glm::u8vec4(255, 0, 0, 255)) << "the cube beside it";
    EXPECT_EQ(at({-300, -700}), glm::u8vec4(255)) << "the filled half of the bar";
    EXPECT_EQ(at({300, -700}), glm::u8vec4(0, 0, 0, 255)) << "its empty half";
    const glm::u8vec4 half = at({0, 700});
    EXPECT_NEAR(half.g, 128, 2);
    EXPECT_EQ(half.r, 0);
}

// Text samples the font's atlas the right way up: an "L" has its stem on the left and its
// foot at the bottom, so a flipped or mirrored atlas shows. With no camera the UI still draws.
TEST_F(RenderUi, TextIsDrawnFromTheFontAtlasTheRightWayUp) {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << kFont << " is not installed";
    label("L", 800.0f);

    const engine::Screenshot s = shot();
    glm::ivec2 lo(s.size()), hi(-1);
    for (int y = 0; y < s.size().y; ++y) {
        for (int x = 0; x < s.size().x; ++x) {
            if (s.at(x, y).r < 200) continue;
            lo = glm::min(lo, glm::ivec2(x, y));
            hi = glm::max(hi, glm::ivec2(x, y));
        }
    }
    ASSERT_GT(hi.x - lo.x, 40) << "a large glyph was drawn";
    ASSERT_GT(hi.y - lo.y, 60);
    const int in = 3;  // pixels in from the box's edges
    EXPECT_GT(s.at(lo.x + in, hi.y - in).r, 200) << "the top of the stem";
    EXPECT_GT(s.at(hi.x - in, lo.y + in).r, 200) << "the end of the foot";
    EXPECT_EQ(s.at(hi.x - in, hi.y - in).r, 0) << "nothing at the top right";
    EXPECT_EQ(s.at(0, 0), glm::u8vec4(0, 0, 0, 255));
}

// Rich text on screen: the tagged run in its own colour, the rest in the label's.
TEST_F(RenderUi, ATaggedRunIsDrawnInItsColourAndTheRestInTheLabels) {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << kFont << " is not installed";
    label("<color=#FF0000>H</color>H", 400.0f);

    const engine::Screenshot s = shot();
    int red = 0, white = 0, wrong = 0;
    for (int y = 0; y < s.size().y; ++y) {
        for (int x = 0; x < s.size().x; ++x) {
            const glm::u8vec4 p = s.at(x, y);
            if (std::max({p.r, p.g, p.b}) < 128) continue;  // background, or the faintest edges
            const bool left = x < s.size().x / 2;
            const bool isRed = p.g < 60 && p.b < 60;
            const bool isWhite = std::min({p.r, p.g, p.b}) >= 128;
            if (left && isRed) ++red;
            else if (!left && isWhite) ++white;
            else ++wrong;
        }
    }
    EXPECT_GT(red, 300) << "the first H, red";
    EXPECT_GT(white, 300) << "the second, white";
    EXPECT_EQ(wrong, 0) << "no white on the left, no red on the right";
}

// The built-in round sprites: a disc fills its square's middle but not its corners; a ring
// only its edge.
TEST_F(RenderUi, CircleAndRingSpritesAreRound) {
    engine::Image& disc = image({-250, 0}, {400, 400}, {0, 0, 1, 1});
    disc.sprite = "Circle";
    engine::Image& ring = image({250, 0}, {400, 400}, {0, 1, 0, 1});
    ring.sprite = "Ring";

    const engine::Screenshot s = shot();
    auto at = [&](glm::vec2 units) { return s.at(px(units).x, px(units).y); };
    EXPECT_EQ(at({-250, 0}), glm::u8vec4(0, 0, 255, 255)) << "the disc's middle";
    EXPECT_EQ(at({-250 + 180, 0}), glm::u8vec4(0, 0, 255, 255)) << "inside its edge";
    EXPECT_EQ(at({-250 + 180, 180}), glm::u8vec4(0, 0, 0, 255)) << "its square's corner";
    EXPECT_EQ(at({250, 0}), glm::u8vec4(0, 0, 0, 255)) << "the ring's hole";
    EXPECT_EQ(at({250 - 176, 0}), glm::u8vec4(0, 255, 0, 255)) << "the ring";
    EXPECT_EQ(at({250, 176}), glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(at({250 + 176, 176}), glm::u8vec4(0, 0, 0, 255)) << "its square's corner";
}

// Every built-in sprite at the 64 px an icon is shown at on a phone, side by side: each
// shows its own mask the right way up (the bomb's spark at its upper right), filtered down
// from the 128 px mask without losing its shapes.
TEST_F(RenderUi, EveryBuiltInSpriteIsDrawnFromItsOwnMaskTheRightWayUp) {
    constexpr int kColumns = 4;
    constexpr float kCell = 256.0f;  // units: 64 px of the 270x480 frame
    const auto names = engine::builtInSpriteNames();
    auto centre = [&](std::size_t i) {
        return glm::vec2((static_cast<float>(i % kColumns) - (kColumns - 1) * 0.5f) * kCell,
                         (1.5f - static_cast<float>(i / kColumns)) * kCell);
    };
    for (std::size_t i = 0; i < names.size(); ++i) image(centre(i), {kCell, kCell}, glm::vec4(1.0f)).sprite = names[i];

    const engine::Screenshot s = shot();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const engine::SpriteMask& mask = *engine::builtInSprite(names[i]);
        const int side = 64, step = mask.size / side;
        const glm::ivec2 topLeft = px(centre(i) + glm::vec2(-kCell, kCell) * 0.5f);
        int wrong = 0, lit = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                int expected = 0;  // the mask's pixels under this one, averaged
                for (int my = y * step; my < (y + 1) * step; ++my)
                    for (int mx = x * step; mx < (x + 1) * step; ++mx)
                        expected += mask.coverage[static_cast<std::size_t>(my * mask.size + mx)];
                expected /= step * step;
                const int shown = s.at(topLeft.x + x, topLeft.y - 1 - y).r;  // screenshot rows go up
                wrong += std::abs(shown - expected) > 64 ? 1 : 0;
                lit += shown > 128 ? 1 : 0;
            }
        }
        EXPECT_LT(wrong, side * side / 100) << names[i] << ": pixels unlike its mask";
        EXPECT_GT(lit, side * side / 8) << names[i] << ": drawn at all";
    }
}

}  // namespace
