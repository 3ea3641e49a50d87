// Random: reproducible sequences and the promised ranges.

#include "engine/core/random.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using engine::Random;

namespace {

// Takes the generator by reference, so each call carries on from where the last one stopped. Two
// calls on the same Random give consecutive stretches of one sequence, not the same numbers twice.
std::vector<std::uint32_t> draw(Random& r, int n) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.nextU32());
    return out;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    Random a(42), b(42), c(43);
    const auto first = draw(a, 64);
    EXPECT_EQ(first, draw(b, 64));
    EXPECT_NE(first, draw(c, 64));
    // The set drops duplicates, so equal sizes mean that all 64 values differ. A generator stuck
    // on one value would pass the two comparisons of a with b and after the reseed, but not this
    // one.
    EXPECT_EQ(std::set<std::uint32_t>(first.begin(), first.end()).size(), first.size());

    // By now a is 64 draws into its sequence, so the match below shows that reseeding goes back to
    // the start.
    a.reseed(42);
    EXPECT_EQ(draw(a, 64), first);
    EXPECT_EQ(a.seed(), 42u);
}

struct FloatRange {
    float min, max;
};
void PrintTo(const FloatRange& r, std::ostream* os) { *os << "[" << r.min << ", " << r.max << "]"; }

class RandomFloatRangeTest : public testing::TestWithParam<FloatRange> {};

TEST_P(RandomFloatRangeTest, StaysInsideTheClosedRangeAndReachesBothEnds) {
    // Both ends come up about once in 2^24 draws; stop as soon as both have been seen.
    const auto [min, max] = GetParam();
    Random r(7);
    bool sawMin = false, sawMax = false;
    // The cap is 2^27 draws, eight times the 2^24 in which an end is expected about once. The
    // fixed seed makes the outcome the same on every run.
    for (std::uint32_t i = 0; i < (1u << 27) && !(sawMin && sawMax); ++i) {
        const float v = r.range(min, max);
        ASSERT_GE(v, min) << "draw " << i;
        ASSERT_LE(v, max) << "draw " << i;
        // The comparison is exact on purpose: the end itself has to come out, not a value close to
        // it.
        sawMin |= v == min;
        sawMax |= v == max;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMax);
}

// The last row's width rounds up in float: min + width lands past max unless it is kept in.
INSTANTIATE_TEST_SUITE_P(Ranges, RandomFloatRangeTest,
                         testing::Values(FloatRange{0.0f, 1.0f}, FloatRange{-1.0f, 1.0f},
                                         FloatRange{-250.0f, -3.5f}, FloatRange{0.1331f, 0.78261f}));

TEST(RandomTest, EmptyFloatRangeGivesItsOneValue) {
    Random r(3);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, ValueIsBelowOne) {
    Random r(9);
    for (int i = 0; i < 100000; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
}

struct IntRange {
    int min, max;
    // An empty range {5, 5} and a reversed one {7, 3} are both expected to give min and nothing
    // else.
    std::set<int> values;  // exactly what may come out
};
void PrintTo(const IntRange& r, std::ostream* os) { *os << "[" << r.min << ", " << r.max << ")"; }

class RandomIntRangeTest : public testing::TestWithParam<IntRange> {};

TEST_P(RandomIntRangeTest, DrawsEveryValueOfTheHalfOpenRangeAndNothingElse) {
    const IntRange& p = GetParam();
    Random r(11);
    std::set<int> seen;
    // The widest row has four values, so 2000 draws leave practically no chance of missing one.
    for (int i = 0; i < 2000; ++i) seen.insert(r.range(p.min, p.max));
    EXPECT_EQ(seen, p.values);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRangeTest,
                         testing::Values(IntRange{0, 3, {0, 1, 2}}, IntRange{-2, 2, {-2, -1, 0, 1}},
                                         IntRange{5, 6, {5}}, IntRange{5, 5, {5}}, IntRange{7, 3, {7}}));

TEST(RandomTest, IntRangeOverTheWholeIntSpanStaysInside) {
    Random r(5);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        // The width of this range, 2^32 - 1, does not fit in an int, so a signed max - min would
        // overflow.
        const int v = r.range(INT32_MIN, INT32_MAX);
        ASSERT_LT(v, INT32_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, InsideUnitCircleIsInsideAndCoversEveryQuadrant) {
    Random r(13);
    int quadrants[4] = {};
    for (int i = 0; i < 10000; ++i) {
        const glm::vec2 p = r.insideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
        // The index adds 1 for negative x and 2 for negative y, so (-0.5, -0.5) counts in slot 3.
        // An even spread puts about 2500 points in each slot; the check below leaves room for
        // chance.
        ++quadrants[(p.x < 0 ? 1 : 0) + (p.y < 0 ? 2 : 0)];
    }
    for (int q : quadrants) EXPECT_GT(q, 2000);
}

TEST(RandomTest, InsideUnitCircleDrawsXBeforeY) {
    // The same point from every compiler: x is the first draw, y the second.
    Random circle(5), draws(5);
    const glm::vec2 p = circle.insideUnitCircle();
    for (;;) {
        const float x = draws.range(-1.0f, 1.0f);
        const float y = draws.range(-1.0f, 1.0f);
        // A pair outside the circle is thrown away whole, so both of its draws are used up before
        // the next try. The two generators share a seed and stay in step only if insideUnitCircle
        // does the same.
        if (x * x + y * y > 1.0f) continue;
        EXPECT_EQ(p, glm::vec2(x, y));
        break;
    }
}

}  // namespace
