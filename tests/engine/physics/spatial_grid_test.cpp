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

// The grid cleared, then holding `placed`, each with its index as its id, and built.
void fill(SpatialGrid& grid, const std::vector<Placed>& placed) {
    grid.clear();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        SpatialGrid::Item item;
        item.id = i;
        item.body = placed[i].moving ? fakeBody(i) : nullptr;
        grid.insert(placed[i].box, {}, item);
    }
    grid.build();
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> pairsFromGrid(const std::vector<Placed>& placed) {
    SpatialGrid grid(1000.0f);
    fill(grid, placed);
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

// Items without a body kept from build to build pair and are found exactly as if they were
// inserted in every build, while the items with a body move about (stretching and shrinking the
// table, so the kept entries are laid out afresh), and kept ones are dropped or kept anew.
class SpatialGridKeptTest : public testing::TestWithParam<float> {};

TEST_P(SpatialGridKeptTest, KeptItemsPairAndAreFoundAsInsertedOnes) {
    engine::Random random(5);
    const auto randomBox = [&](float spread) {
        const glm::vec3 lo(random.range(-spread, spread), random.range(0.0f, 3.0f), random.range(-spread, spread));
        // Quarter units give equal low x's, which go by key (inserted: by insertion).
        const glm::vec3 at(std::round(lo.x * 4.0f) / 4.0f, lo.y, lo.z);
        return Aabb{at, at + glm::vec3(random.range(0.1f, 1.0f), random.range(0.1f, 1.0f), random.range(0.1f, 1.0f))};
    };
    std::vector<Placed> placed;
    for (int i = 0; i < 600; ++i) placed.push_back({randomBox(10.0f), random.value() < 0.5f});

    SpatialGrid inserted(GetParam()), kept(GetParam());
    std::size_t pairCount = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        SpatialGrid::Item item;
        item.id = i;
        if (!placed[i].moving) {
            ASSERT_TRUE(kept.keep(static_cast<std::uint32_t>(i), placed[i].box, {}, item));
        }
    }
    for (int build = 0; build < 8; ++build) {
        SCOPED_TRACE(testing::Message() << "build " << build);
        // The bodies wander wider and then close in again; now and then a kept item changes.
        const float spread = build < 4 ? 10.0f * static_cast<float>(1 << build) : 5.0f;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            SpatialGrid::Item item;
            item.id = i;
            if (placed[i].moving) {
                placed[i].box = randomBox(spread);
            } else if (build % 2 == 0 && random.value() < 0.1f) {  // odd builds: only the table changes
                placed[i].box = randomBox(10.0f);
                kept.drop(static_cast<std::uint32_t>(i));
                ASSERT_TRUE(kept.keep(static_cast<std::uint32_t>(i), placed[i].box, {}, item));
            }
        }
        fill(inserted, placed);
        kept.clear();
        for (std::size_t i = 0; i < placed.size(); ++i) {
            if (!placed[i].moving) continue;
            SpatialGrid::Item item;
            item.id = i;
            item.body = fakeBody(i);
            kept.insert(placed[i].box, {}, item);
        }
        kept.build();

        const auto pairs = [](const SpatialGrid& grid) {
            std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
            grid.forEachPair([&](const SpatialGrid::Item& a, const SpatialGrid::Item& b) { out.emplace_back(a.id, b.id); });
            return out;
        };
        const auto found = [](const SpatialGrid& grid, const Aabb& q) {
            std::vector<std::uint64_t> out;
            grid.query(q, 0xFFFFFFFFu, [&](const SpatialGrid::Item& item) { out.push_back(item.id); });
            std::sort(out.begin(), out.end());
            return out;
        };
        const auto expected = pairs(inserted);
        pairCount += expected.size();
        EXPECT_EQ(pairs(kept), expected);
        EXPECT_EQ(kept.capacity(), inserted.capacity());
        for (int q = 0; q < 20; ++q) {
            const Aabb box = randomBox(spread);
            EXPECT_EQ(found(kept, box), found(inserted, box));
        }
    }
    EXPECT_GT(pairCount, 500u);
}

INSTANTIATE_TEST_SUITE_P(CellSizes, SpatialGridKeptTest, testing::Values(0.5f, 4.0f, 50.0f));

TEST(SpatialGridTest, AnItemTooBigForTheCellsIsNotKeptAndADroppedOneIsGone) {
    SpatialGrid grid(1.0f);
    SpatialGrid::Item item;
    EXPECT_FALSE(grid.keep(0, {{0.0f, 0.0f, 0.0f}, {100.0f, 1.0f, 1.0f}}, {}, item));
    item.id = 7;
    EXPECT_TRUE(grid.keep(3, {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}, {}, item));
    const auto ids = [&] {
        grid.clear();
        grid.build();
        std::vector<std::uint64_t> out;
        grid.query({{-5.0f, -5.0f, -5.0f}, {200.0f, 5.0f, 5.0f}}, 0xFFFFFFFFu,
                   [&](const SpatialGrid::Item& i) { out.push_back(i.id); });
        return out;
    };
    EXPECT_EQ(ids(), std::vector<std::uint64_t>{7});
    EXPECT_EQ(ids(), std::vector<std::uint64_t>{7}) << "kept through a second build";
    grid.drop(3);
    EXPECT_TRUE(ids().empty());
}

// Boxes out to the world's extent along one, two or all three axes (a bullet of absurd speed
// sweeps such a path; a shape of absurd size is one) cover more cells than any count of them
// holds. They are kept aside, still meet what lies inside them, and cost no memory per cell.
TEST(SpatialGridTest, BoxesPastTheWorldsExtentMeetWhatTheyCoverAndCostNoCells) {
    const float big = 3.4e38f;
    const std::vector<Placed> placed = {
        {{{-1e30f, -1e30f, -1e30f}, {1e30f, 1e30f, 1e30f}}, true},     // all three axes
        {{{-1e30f, -1e30f, 0.0f}, {1e30f, 1e30f, 60000.0f}}, false},   // two, and 10001 cells of the third
        {{{-big, -big, -big}, {big, big, big}}, false},                // the largest floats
        {{{0.0f, 0.0f, 0.0f}, {2147483648.0f, 1.0f, 1.0f}}, true},     // a path along x
        {{{-1e30f, -0.5f, -1e30f}, {1e30f, 0.5f, 1e30f}}, false},      // a sheet along x and z
        {{{1.0f, 0.0f, 1.0f}, {2.0f, 1.0f, 2.0f}}, true},              // ordinary ones near the middle
        {{{1.5f, 0.0f, 1.5f}, {3.0f, 1.0f, 3.0f}}, false},
        {{{-40.0f, 5.0f, 9.0f}, {-39.0f, 6.0f, 10.0f}}, true},
        {{{1e30f, 1e30f, 1e30f}, {1e30f, 1e30f, 1e30f}}, true},        // out at the far corners
        {{{-big, -big, -big}, {-big, -big, -big}}, false},
    };
    SpatialGrid grid(6.0f);
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        fill(grid, placed);
        EXPECT_EQ(grid.capacity(), placed.size()) << "one place each, however far a box reaches";

        std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs, expected;
        grid.forEachPair([&](const SpatialGrid::Item& a, const SpatialGrid::Item& b) {
            pairs.emplace_back(std::min(a.id, b.id), std::max(a.id, b.id));
        });
        for (std::size_t i = 0; i < placed.size(); ++i)
            for (std::size_t j = i + 1; j < placed.size(); ++j)
                if ((placed[i].moving || placed[j].moving) && SpatialGrid::meet(placed[i].box, placed[j].box))
                    expected.emplace_back(i, j);
        std::sort(pairs.begin(), pairs.end());
        EXPECT_EQ(pairs, expected);

        const Aabb queries[] = {
            {{0.0f, 0.0f, 0.0f}, {2.5f, 0.5f, 2.5f}},
            {{-1e30f, -1e30f, -1e30f}, {1e30f, 1e30f, 1e30f}},
            {{-big, -big, -big}, {big, big, big}},
            {{9e29f, 9e29f, 9e29f}, {2e30f, 2e30f, 2e30f}},
            {{-50.0f, 0.0f, 0.0f}, {-30.0f, 20.0f, 20.0f}},
        };
        for (const Aabb& q : queries) {
            SCOPED_TRACE(testing::Message() << "query from " << q.min.x << " to " << q.max.x);
            std::vector<std::uint64_t> found, meeting;
            grid.query(q, 0xFFFFFFFFu, [&](const SpatialGrid::Item& item) { found.push_back(item.id); });
            for (std::size_t i = 0; i < placed.size(); ++i)
                if (SpatialGrid::meet(placed[i].box, q)) meeting.push_back(i);
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, meeting);
        }
    }
}

}  // namespace
