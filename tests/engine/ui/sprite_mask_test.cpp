// The built-in sprites as masks: each a solid picture that reads small, no two alike, and a
// name that is not one of them reported with the names that are.

#include <cstdlib>
#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/sprite_mask.h"

namespace {

using ::testing::HasSubstr;

constexpr std::uint8_t kHalf = 128;  // a pixel at least half covered counts as part of the picture

bool covered(const engine::SpriteMask& m, int x, int y) {
    return m.coverage[static_cast<std::size_t>(y * m.size + x)] >= kHalf;
}

TEST(BuiltInSprites, TheRoundSpritesAndTheIconsAreListedOnceEach) {
    const auto names = engine::builtInSpriteNames();
    const std::set<std::string_view> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    for (const char* name : {"Circle", "Ring", "Icon/Crosshair", "Icon/Spread", "Icon/Bomb", "Icon/Sword",
                             "Icon/Lightning", "Icon/Heart", "Icon/Chevrons", "Icon/Signal", "Icon/Bullets",
                             "Icon/Clock", "Icon/Target", "Icon/Arrow", "Icon/Star", "Icon/Plus", "Icon/Check",
                             "Icon/Pause"})
        EXPECT_TRUE(unique.contains(name)) << name;
}

// What makes a picture read at 64 px: a good share of its square covered, by strokes thick
// enough that most of the picture lies well inside its edge, and nothing in the corners (where
// a round button or a panel's rounded corner would cut it).
TEST(BuiltInSprites, EverySpriteIsASolidPictureWithEmptyCorners) {
    constexpr int kCorner = 10;  // pixels of a 128 px mask
    constexpr int kInside = 3;   // 1.5 px at 64 px
    for (const std::string_view name : engine::builtInSpriteNames()) {
        SCOPED_TRACE(std::string(name));
        const engine::SpriteMask* mask = engine::builtInSprite(name);
        ASSERT_NE(mask, nullptr);
        ASSERT_EQ(mask->size, 128);
        ASSERT_EQ(mask->coverage.size(), 128u * 128u);
        const int n = mask->size;

        int area = 0, deep = 0;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                if (!covered(*mask, x, y)) continue;
                ++area;
                bool allIn = true;
                for (int dy = -kInside; dy <= kInside && allIn; ++dy)
                    for (int dx = -kInside; dx <= kInside && allIn; ++dx)
                        allIn = x + dx >= 0 && x + dx < n && y + dy >= 0 && y + dy < n && covered(*mask, x + dx, y + dy);
                deep += allIn ? 1 : 0;
            }
        }
        const float share = static_cast<float>(area) / static_cast<float>(n * n);
        EXPECT_GT(share, 0.15f) << "covers enough of its square to be seen";
        EXPECT_LT(share, 0.85f) << "is a picture, not a filled square";
        EXPECT_GT(deep, area / 3) << "most of it lies " << kInside << " px inside its edge: solid, not thin lines";

        for (const int cy : {0, n - kCorner}) {
            for (const int cx : {0, n - kCorner}) {
                int inCorner = 0;
                for (int y = cy; y < cy + kCorner; ++y)
                    for (int x = cx; x < cx + kCorner; ++x) inCorner += mask->coverage[static_cast<std::size_t>(y * n + x)];
                EXPECT_EQ(inCorner, 0) << "corner at " << cx << "," << cy;
            }
        }
    }
}

// Two icons a player cannot tell apart on a button are one icon: of the pixels either covers,
// a good share must be covered by one only.
TEST(BuiltInSprites, NoTwoSpritesAreAlike) {
    const auto names = engine::builtInSpriteNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            const engine::SpriteMask& a = *engine::builtInSprite(names[i]);
            const engine::SpriteMask& b = *engine::builtInSprite(names[j]);
            int either = 0, one = 0;
            for (int y = 0; y < a.size; ++y) {
                for (int x = 0; x < a.size; ++x) {
                    const bool inA = covered(a, x, y), inB = covered(b, x, y);
                    either += inA || inB ? 1 : 0;
                    one += inA != inB ? 1 : 0;
                }
            }
            EXPECT_GT(one, either * 3 / 10) << names[i] << " and " << names[j] << " differ in " << one << " of " << either
                                           << " pixels";
        }
    }
}

TEST(BuiltInSprites, TheSameMaskIsGivenEveryTime) {
    EXPECT_EQ(engine::builtInSprite("Icon/Heart"), engine::builtInSprite("Icon/Heart"));
}

// Names are exact: a loader that accepted a near miss would show a plain rectangle.
TEST(BuiltInSprites, AnUnknownNameIsReportedWithTheNamesThereAre) {
    for (const char* name : {"Icon/Rifle", "icon/heart", "Heart", "Icon/Heart ", "", "Icon/"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(engine::builtInSprite(name), nullptr);
        const std::string problem = engine::unknownSpriteProblem(name);
        EXPECT_THAT(problem, HasSubstr("\"" + std::string(name) + "\""));
        EXPECT_THAT(problem, HasSubstr("Circle, Ring, Icon/Crosshair"));
        EXPECT_THAT(problem, HasSubstr("Icon/Check"));
    }
    for (const std::string_view name : engine::builtInSpriteNames())
        EXPECT_EQ(engine::unknownSpriteProblem(name), "") << name;
}

}  // namespace
