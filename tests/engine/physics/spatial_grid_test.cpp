// The broad phase's pair order: a seeded run only replays if the pairs come in the same order
// every time, so within a cell they go by a fixed rule (items with a body first, each run by
// the low x of the boxes, equal ones in the order they were inserted). Checked here on one
// cell, where that rule alone gives the order.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/physics/spatial_grid.h"

using engine::Aabb;
using engine::SpatialGrid;

namespace {

struct Placed {
    Aabb box;
    bool moving;
};

// The grid never looks behind an item's body: any distinct address tells it that there is one.
engine::Body* fakeBody(std::size_t i) {
    static char bodies[1024];
    return reinterpret_cast<engine::Body*>(&bodies[i % sizeof bodies]);
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> pairsFromGrid(const std::vector<Placed>& placed) {
    SpatialGrid grid(1000.0f);
    grid.clear();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        SpatialGrid::Item item;
        item.id = i;
        item.body = placed[i].moving ? fakeBody(i) : nullptr;
        grid.insert(placed[i].box, {}, item);
    }
    grid.build();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
    grid.forEachPair([&](const SpatialGrid::Item& a, const SpatialGrid::Item& b) { out.emplace_back(a.id, b.id); });
    return out;
}

// The rule written out: the cell's order, then each item with a body against every later one
// whose box meets its own, those without a body never among themselves.
std::vector<std::pair<std::uint64_t, std::uint64_t>> pairsByRule(const std::vector<Placed>& placed) {
    std::vector<std::size_t> order(placed.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (placed[a].moving != placed[b].moving) return placed[a].moving;
        return placed[a].box.min.x < placed[b].box.min.x;
    });
    std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
    for (std::size_t i = 0; i < order.size() && placed[order[i]].moving; ++i)
        for (std::size_t j = i + 1; j < order.size(); ++j)
            if (SpatialGrid::meet(placed[order[i]].box, placed[order[j]].box)) out.emplace_back(order[i], order[j]);
    return out;
}

Aabb box(float lowX, float width) { return {{lowX, 100.0f, 100.0f}, {lowX + width, 102.0f, 102.0f}}; }

TEST(SpatialGridTest, PairsInACellGoBodiesFirstByLowXAndEqualOnesByInsertion) {
    const std::vector<Placed> placed = {
        {box(2.0f, 1.0f), true}, {box(0.5f, 2.5f), false}, {box(1.0f, 2.0f), true},
        {box(2.0f, 1.0f), true}, {box(1.5f, 1.5f), false},
    };
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> expected = {
        {2, 0}, {2, 3}, {2, 1}, {2, 4}, {0, 3}, {0, 1}, {0, 4}, {3, 1}, {3, 4},
    };
    EXPECT_EQ(pairsFromGrid(placed), expected);
}

// Hundreds of boxes, so that the sort orders by every byte of the low x: quarter units give many
// equal ones, and each case keeps to one cell, on either side of zero.
class SpatialGridOrderTest : public testing::TestWithParam<std::pair<float, float>> {};

TEST_P(SpatialGridOrderTest, ManyPairsInACellComeInTheRulesOrder) {
    const auto [from, to] = GetParam();
    engine::Random random(11);
    std::vector<Placed> placed;
    for (int i = 0; i < 700; ++i) {
        const float lowX = std::round(random.range(from, to) * 4.0f) / 4.0f;
        placed.push_back({box(lowX, random.range(0.0f, 6.0f)), random.value() < 0.7f});
    }
    const auto pairs = pairsFromGrid(placed);
    EXPECT_GT(pairs.size(), 1000u);
    EXPECT_EQ(pairs, pairsByRule(placed));
}

INSTANTIATE_TEST_SUITE_P(Sides, SpatialGridOrderTest,
                         testing::Values(std::pair{1.0f, 900.0f}, std::pair{-990.0f, -10.0f}, std::pair{0.01f, 1.9f}));

}  // namespace
