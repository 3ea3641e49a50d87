#pragma once
// SpatialGrid: the physics world's broad phase, a uniform grid of cubic cells. It is rebuilt
// in each fixed step by a counting sort into flat arrays (linear in the number of items, and
// with no allocation once its arrays have grown to the scene's size): one start offset per
// cell, then the cells' entries packed one after another, each holding what a search tests
// (box, cell, layer bits) and the index of its item: what the caller tests after the box (the
// exact shape, the collider and its owner), kept once however many cells the item covers.
// A search walks a run of entries and looks nowhere else until it has a hit.
//
// Items that stay where they are (no body, nothing changed: pickups lying about, obstacles) can
// be kept instead of inserted: the grid works out their entries once and copies them into each
// build as they are, until they are dropped, so a world full of them pays for them only when
// one of them changes.
//
// The cells wrap around a table sized to the items' extent (a power of two along each axis),
// so a row of neighbouring cells is a row of neighbouring table slots and a search reads a row
// of entries in one run; cells that share a slot (a world wider than the table) are told
// apart by the cell each entry keeps.
//
// An item is entered once in every cell its box covers. Each pair of items, and each item a
// query meets, is reported once: at the cell holding the lowest corner of the overlap of the
// two boxes (which both cover). Items whose box meets are reported; the caller tests the exact
// shapes. A search costs what is near it, not what exists.
//
// Pairs are filtered before their boxes are compared: each item has category bits and the bits
// it pairs with, and two items pair only when each takes the other's category. So kinds of
// things that never meet (two bullets) cost one AND per neighbour and nothing after it. Two
// items that both lack a body never pair at all: neither moves, so the world has nothing to
// find between them, and a cell's bodiless items are not even looked at among themselves.
// Searches take the categories they want and skip the rest before looking at a box.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/capsule_shape.h"

namespace engine {

class Body;
class Collider;

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

class SpatialGrid {
public:
    explicit SpatialGrid(float cellSize);

    float cellSize() const { return cellSize_; }
    // How many items a search can report at most: every entry and every large item once.
    std::size_t capacity() const { return entries_.size() + large_.size(); }

    // Which items pair with which: see above.
    struct Filter {
        std::uint32_t category = 0xFFFFFFFFu;
        std::uint32_t pairsWith = 0xFFFFFFFFu;
        static bool accept(const Filter& x, const Filter& y) {
            return ((x.pairsWith & y.category) != 0) & ((y.pairsWith & x.category) != 0);
        }
    };

    // What the world tests once the boxes meet, kept once per item.
    struct Item {
        CapsuleShape shape;  // what pairs test: the path a fast trigger swept, or the shape
        bool trigger = false;
        std::uint32_t slot = 0;  // the world's own record of it, where queries find its shape
        std::uint64_t id = 0;
        Collider* collider = nullptr;
        Body* body = nullptr;
        std::uint32_t bodySlot = 0;  // its place in the world's bodies, or the world's mark for none
    };

    // A rebuild: clear, insert every item (boxes must be finite), build. Kept items stay.
    void clear();
    void insert(const Aabb& box, const Filter& filter, const Item& item);
    void build();
    // An item without a body kept under the caller's `key` (a small number, one per item) from
    // this build on, until it is dropped or kept anew. Within a cell, kept items come after the
    // items with a body and before the inserted ones without, by the low x of their boxes and
    // equal ones by key. False, keeping nothing, for a box that is too big for the cells: that
    // item is to be inserted in every build instead.
    bool keep(std::uint32_t key, const Aabb& box, const Filter& filter, const Item& item);
    void drop(std::uint32_t key);
    void dropAll();

    // visit(item) for every item with a category in `categories` whose box meets `box`.
    template <class Visit>
    void query(const Aabb& box, std::uint32_t categories, Visit&& visit) const {
        const Box q(box);
        for (std::size_t i = 0; i < large_.size(); ++i)
            if ((large_[i].category & categories) != 0 && meet(large_[i].box, q)) visit(largeItems_[i]);
        queryCells(box, categories, [&](const Item& item, const Entry&) { visit(item); });
    }

    // visit(a, b) once for every two items that pair (see Filter) and whose boxes meet.
    template <class Visit>
    void forEachPair(Visit&& visit) const {
        for (std::size_t c = 0; c + 1 < starts_.size(); ++c) {
            const std::uint32_t begin = starts_[c], still = stills_[c], end = starts_[c + 1];
            // Each entry with a body against those after it with a body, then against those
            // without: both runs go by the low x of their boxes, so each stops at the first box
            // that begins past this one's end.
            for (std::uint32_t i = begin; i < still; ++i) {
                const Entry& x = entries_[i];
                const auto pairWith = [&](std::uint32_t from, std::uint32_t to) {
                    for (std::uint32_t j = from; j < to; ++j) {
                        const Entry& y = entries_[j];
                        if (y.box.lo[0] > x.box.hi[0]) return;
                        // Home: the lowest cell of both is this one along every axis.
                        if (((x.firsts | y.firsts) == kAllFirst) && Filter::accept(x.filter(), y.filter()) &&
                            meet(x.box, y.box) && (!wraps_ || cells_[i] == cells_[j]))
                            visit(insertedItems_[x.item], insertedItems_[y.item]);
                    }
                };
                pairWith(i + 1, still);
                pairWith(still, end);
            }
        }
        for (std::size_t i = 0; i < large_.size(); ++i) {
            const Entry& l = large_[i];
            for (std::size_t j = i + 1; j < large_.size(); ++j)
                if ((l.moving | large_[j].moving) && Filter::accept(l.filter(), large_[j].filter()) &&
                    meet(l.box, large_[j].box))
                    visit(largeItems_[i], largeItems_[j]);
            queryCells(largeBoxes_[i], l.pairsWith, [&](const Item& e, const Entry& entry) {
                if ((l.moving | entry.moving) && (entry.pairsWith & l.category) != 0) visit(largeItems_[i], e);
            });
        }
    }

    static bool meet(const Aabb& x, const Aabb& y) {
        // All six compares at once, without a branch each: which ones fail is a coin toss.
        return (x.min.x <= y.max.x) & (y.min.x <= x.max.x) & (x.min.y <= y.max.y) & (y.min.y <= x.max.y) &
               (x.min.z <= y.max.z) & (y.min.z <= x.max.z);
    }

private:
    // A box as two rows of four floats (the fourth 0 in both), so that two boxes are compared
    // in a few vector instructions where there are some.
    struct Box {
        alignas(16) float lo[4];
        alignas(16) float hi[4];
        Box() = default;
        explicit Box(const Aabb& b) : lo{b.min.x, b.min.y, b.min.z, 0.0f}, hi{b.max.x, b.max.y, b.max.z, 0.0f} {}
    };
    static bool meet(const Box& x, const Box& y) {
#if defined(__SSE2__)
        const __m128 below = _mm_cmple_ps(_mm_load_ps(x.lo), _mm_load_ps(y.hi));
        const __m128 above = _mm_cmple_ps(_mm_load_ps(y.lo), _mm_load_ps(x.hi));
        return _mm_movemask_ps(_mm_and_ps(below, above)) == 0xF;
#else
        return (x.lo[0] <= y.hi[0]) & (y.lo[0] <= x.hi[0]) & (x.lo[1] <= y.hi[1]) & (y.lo[1] <= x.hi[1]) &
               (x.lo[2] <= y.hi[2]) & (y.lo[2] <= x.hi[2]);
#endif
    }

    struct Cell {
        std::int32_t x, y, z;
        bool operator==(const Cell&) const = default;
    };
    // Cell coordinates are clamped to this either side of the origin, so that far-away (but
    // finite) positions stay representable.
    static constexpr std::int32_t kCoordinateLimit = 1 << 24;
    struct Range {
        Cell lo, hi;
        // How many cells, or INT64_MAX for more than that holds: a box past the world's extent
        // spans 2^25 + 1 cells along each axis, and the three make 2^75.
        std::int64_t cells() const {
            const std::int64_t x = std::int64_t{hi.x} - lo.x + 1, y = std::int64_t{hi.y} - lo.y + 1,
                               z = std::int64_t{hi.z} - lo.z + 1;
            const std::int64_t xy = x * y;  // at most about 2^50
            // Below 2^37 the product fits whatever z is, so the division is rarely made.
            constexpr std::int64_t kFitsAnyZ = std::int64_t{1} << 37;
            return xy <= kFitsAnyZ || z <= INT64_MAX / xy ? xy * z : INT64_MAX;
        }
    };
    // Which of an entry's coordinates are the first cell of its item along that axis.
    static constexpr std::uint32_t kFirstX = 1, kFirstY = 2, kFirstZ = 4, kAllFirst = 7;
    struct Entry {
        Box box;
        std::uint32_t category;
        std::uint32_t pairsWith;
        std::uint32_t item;  // index into insertedItems_; unused by large entries (largeItems_ is beside them)
        std::uint8_t firsts;
        bool moving;  // its item has a body
        Filter filter() const { return {category, pairsWith}; }
    };
    // An item in cells, as insert() leaves it for build(): its entries are made there, once the
    // table's size is known.
    struct Inserted {
        Aabb box;
        Range cells;               // the cells it covers
        Filter filter;
        std::uint32_t firstCell;   // where its run in pending_ begins
        std::uint8_t cellCount;
        bool moving;               // it has a body
    };
    // A cell an item covers, while the grid is built.
    struct Pending {
        Cell cell;
        std::uint32_t slot;  // its place in the table
        std::uint8_t firsts;
    };
    // The table: 2^bits cells along each axis, x fastest, then z, then y.
    struct Table {
        std::uint32_t maskX = 0, maskY = 0, maskZ = 0;
        std::uint32_t shiftZ = 0, shiftY = 0;
        bool operator==(const Table&) const = default;
        // The slot of a cell: its coordinates wrapped.
        std::uint32_t slotOf(std::int32_t x, std::int32_t y, std::int32_t z) const {
            return (static_cast<std::uint32_t>(x) & maskX) | (static_cast<std::uint32_t>(z) & maskZ) << shiftZ |
                   (static_cast<std::uint32_t>(y) & maskY) << shiftY;
        }
    };

    // Layers are shifted down half a cell, so that what stands on the ground plane (y = 0) and is
    // under half a cell tall lies in one layer instead of straddling two.
    Cell cellOf(const glm::vec3& p) const {
        return {coordinate(p.x), coordinate(p.y + 0.5f * cellSize_), coordinate(p.z)};
    }
    std::int32_t coordinate(float v) const {
        // Clamped (see kCoordinateLimit); floored by hand, as std::floor is a library call on the
        // baseline instruction set.
        constexpr float kLimit = kCoordinateLimit;
        const float c = std::clamp(v * inverse_, -kLimit, kLimit);
        const auto i = static_cast<std::int32_t>(c);
        return i - (c < static_cast<float>(i) ? 1 : 0);
    }

    Range range(const Aabb& box) const {
#if defined(__SSE2__)
        // Both corners' cells at once, four lanes each, worked out as coordinate() does. The box's
        // six floats are read as two rows of four: from the first (the low corner), and from the
        // third (the high corner, once shifted along).
        static_assert(sizeof(Aabb) == 6 * sizeof(float) && offsetof(Aabb, max) == 3 * sizeof(float));
        const float* const f = reinterpret_cast<const float*>(&box);
        const __m128 lo = _mm_loadu_ps(f);
        const __m128 upper = _mm_loadu_ps(f + 2);
        // max() keeps a box whose corners came out of order (rounding) one cell wide, never empty.
        const __m128 hi = _mm_max_ps(lo, _mm_shuffle_ps(upper, upper, _MM_SHUFFLE(3, 3, 2, 1)));
        const __m128 shift = _mm_setr_ps(0.0f, 0.5f * cellSize_, 0.0f, 0.0f);
        const __m128 inverse = _mm_set1_ps(inverse_);
        const __m128 limit = _mm_set1_ps(kCoordinateLimit);
        const auto cells = [&](__m128 p) {
            const __m128 c = _mm_max_ps(_mm_min_ps(_mm_mul_ps(_mm_add_ps(p, shift), inverse), limit),
                                        _mm_sub_ps(_mm_setzero_ps(), limit));
            const __m128i i = _mm_cvttps_epi32(c);
            // Below its truncation, the coordinate floors one lower: the compare's all-ones adds -1.
            return _mm_add_epi32(i, _mm_castps_si128(_mm_cmplt_ps(c, _mm_cvtepi32_ps(i))));
        };
        alignas(16) std::int32_t lo4[4], hi4[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lo4), cells(lo));
        _mm_store_si128(reinterpret_cast<__m128i*>(hi4), cells(hi));
        return {{lo4[0], lo4[1], lo4[2]}, {hi4[0], hi4[1], hi4[2]}};
#else
        // max() keeps a box whose corners came out of order (rounding) one cell wide, never empty.
        return {cellOf(box.min), cellOf(glm::max(box.min, box.max))};
#endif
    }
    // visit(cell, firsts) for every cell of r, lowest corner first, x fastest, then y, then z.
    template <class Visit>
    static void forEachCell(const Range r, Visit&& visit) {
        if (r.lo == r.hi) return visit(r.lo, static_cast<std::uint8_t>(kAllFirst));  // most items lie in one
        for (std::int32_t z = r.lo.z; z <= r.hi.z; ++z)
            for (std::int32_t y = r.lo.y; y <= r.hi.y; ++y) {
                const std::uint32_t rowFirsts = (y == r.lo.y ? kFirstY : 0u) | (z == r.lo.z ? kFirstZ : 0u);
                for (std::int32_t x = r.lo.x; x <= r.hi.x; ++x)
                    visit(Cell{x, y, z}, static_cast<std::uint8_t>(rowFirsts | (x == r.lo.x ? kFirstX : 0u)));
            }
    }
    std::uint32_t slotOf(std::int32_t x, std::int32_t y, std::int32_t z) const { return table_.slotOf(x, y, z); }

    void measureKept();
    void enterKept(const Table& table, std::size_t slots);

    // visit(item, entry) for the entries in cells (not the large ones) with a category in
    // `categories` whose box meets `box`, each item once. The entries are first gathered
    // without a branch per entry (which of them pass is a coin toss), then visited.
    template <class Visit>
    void queryCells(const Aabb& box, std::uint32_t categories, Visit&& visit) const {
        Range r = range(box);
        // Only cells that hold something are looked into. Clamping the low corner keeps each
        // item's home as it was: no item starts below the lowest occupied cell.
        r.lo = {std::max(r.lo.x, lowest_.x), std::max(r.lo.y, lowest_.y), std::max(r.lo.z, lowest_.z)};
        r.hi = {std::min(r.hi.x, highest_.x), std::min(r.hi.y, highest_.y), std::min(r.hi.z, highest_.z)};
        if (r.lo.x > r.hi.x || r.lo.y > r.hi.y || r.lo.z > r.hi.z) return;
        std::uint32_t* const out = candidates_.data();
        std::uint32_t n = 0;
        const Box q(box);
        const std::uint32_t wanted = categories;
        if (!wraps_) {
            // Each table slot is one cell: an entry is taken at the one cell that is, along each
            // axis, its own item's first or the range's first (`given`).
            auto gather = [out, q, wanted, this](std::uint32_t from, std::uint32_t to, std::uint32_t given,
                                                 std::uint32_t taken) {
#pragma GCC unroll 4
                for (std::uint32_t i = from; i < to; ++i) {
                    const Entry& e = entries_[i];
                    const bool take = ((e.category & wanted) != 0) & meet(e.box, q) & ((e.firsts | given) == kAllFirst);
                    out[taken] = i;
                    taken += take ? 1u : 0u;
                }
                return taken;
            };
            for (std::int32_t z = r.lo.z; z <= r.hi.z; ++z)
                for (std::int32_t y = r.lo.y; y <= r.hi.y; ++y) {
                    const std::uint32_t rowGiven = (y == r.lo.y ? kFirstY : 0u) | (z == r.lo.z ? kFirstZ : 0u);
                    // The range's first cell, then the rest of the row in one run (two where
                    // it wraps around the table's edge).
                    const std::uint32_t first = slotOf(r.lo.x, y, z);
                    n = gather(starts_[first], starts_[first + 1], rowGiven | kFirstX, n);
                    if (r.hi.x == r.lo.x) continue;
                    const std::uint32_t next = slotOf(r.lo.x + 1, y, z);
                    const std::uint32_t last = slotOf(r.hi.x, y, z);
                    if (next <= last) {
                        n = gather(starts_[next], starts_[last + 1], rowGiven, n);
                    } else {
                        const std::uint32_t row = slotOf(0, y, z);
                        n = gather(starts_[next], starts_[row + table_.maskX + 1], rowGiven, n);
                        n = gather(starts_[row], starts_[last + 1], rowGiven, n);
                    }
                }
        } else {
            // Cells share slots: each entry's own cell tells whether it lies in the range, and
            // whether it is the home of its item there.
            auto gather = [out, q, wanted, &r, this](std::uint32_t from, std::uint32_t to, std::uint32_t taken) {
                for (std::uint32_t i = from; i < to; ++i) {
                    const Entry& e = entries_[i];
                    const Cell& c = cells_[i];
                    const std::uint32_t home = e.firsts | (c.x == r.lo.x ? kFirstX : 0u) |
                                               (c.y == r.lo.y ? kFirstY : 0u) | (c.z == r.lo.z ? kFirstZ : 0u);
                    const bool take = ((e.category & wanted) != 0) & meet(e.box, q) & (c.x >= r.lo.x) &
                                      (c.x <= r.hi.x) & (c.y >= r.lo.y) & (c.y <= r.hi.y) & (c.z >= r.lo.z) &
                                      (c.z <= r.hi.z) & (home == kAllFirst);
                    out[taken] = i;
                    taken += take ? 1u : 0u;
                }
                return taken;
            };
            if (r.cells() > static_cast<std::int64_t>(entries_.size())) {
                // More cells than entries: every entry once beats looking into every cell.
                n = gather(0, static_cast<std::uint32_t>(entries_.size()), n);
            } else {
                // Each slot of the range once: rows longer than the table are read whole, and
                // rows that share their slots (a range taller or deeper than the table) once.
                const std::uint32_t rowLength = table_.maskX + 1;
                const bool wholeRow = std::int64_t{r.hi.x} - r.lo.x + 1 >= rowLength;
                const std::int32_t ys = std::min<std::int32_t>(r.hi.y - r.lo.y, static_cast<std::int32_t>(table_.maskY));
                const std::int32_t zs = std::min<std::int32_t>(r.hi.z - r.lo.z, static_cast<std::int32_t>(table_.maskZ));
                for (std::int32_t z = r.lo.z; z <= r.lo.z + zs; ++z)
                    for (std::int32_t y = r.lo.y; y <= r.lo.y + ys; ++y) {
                        const std::uint32_t row = slotOf(0, y, z);
                        const std::uint32_t first = slotOf(r.lo.x, y, z);
                        const std::uint32_t last = slotOf(r.hi.x, y, z);
                        if (wholeRow) {
                            n = gather(starts_[row], starts_[row + rowLength], n);
                        } else if (first <= last) {
                            n = gather(starts_[first], starts_[last + 1], n);
                        } else {  // the row wraps around the table's edge
                            n = gather(starts_[first], starts_[row + rowLength], n);
                            n = gather(starts_[row], starts_[last + 1], n);
                        }
                    }
            }
        }
        for (std::uint32_t k = 0; k < n; ++k) visit(insertedItems_[entries_[out[k]].item], entries_[out[k]]);
    }

    float cellSize_;
    float inverse_;
    Table table_;
    bool wraps_ = false;  // the table is smaller than the items' extent: cells share slots
    // The cells the items in cells cover.
    Cell lowest_{INT32_MAX, INT32_MAX, INT32_MAX}, highest_{INT32_MIN, INT32_MIN, INT32_MIN};
    // The items in cells: the first insertedCount_ of these two, which keep their size from one
    // rebuild to the next so that an insert only writes; the kept ones follow those in
    // insertedItems_, copied there by each build.
    std::vector<Inserted> inserted_;
    std::vector<Item> insertedItems_;
    std::uint32_t insertedCount_ = 0;
    std::uint32_t cellCount_ = 0;        // how many cells they cover in all: one entry each
    // Per cell an item covers, in runs of one item's cells (lowest corner first), while the grid
    // is built.
    std::vector<Pending> pending_;
    std::vector<std::uint32_t> starts_;  // table slot s holds entries_[starts_[s] .. starts_[s + 1])
    std::vector<std::uint32_t> stills_;  // and from stills_[s] on, those without a body
    std::vector<std::uint32_t> cursor_;
    std::vector<std::uint64_t> byLowX_;  // per inserted item: its box's low x (ordered bits), then its index
    std::vector<std::uint64_t> sortSpare_;
    std::vector<Entry> entries_;
    std::vector<Cell> cells_;            // and cells_[i] the cell it lies in, kept only while cells share slots
    // A search's entries before they are visited: one place per entry, and one more for the
    // write that every entry makes whether it is taken or not.
    mutable std::vector<std::uint32_t> candidates_;
    std::vector<Entry> large_;           // items too big for cells: every search sees them
    std::vector<Item> largeItems_;
    std::vector<Aabb> largeBoxes_;

    // The kept items, by key (present or not), and what they add to a build: their entries laid
    // out for the table they were last worked out for, in runs of one slot each.
    struct Kept {
        Aabb box;
        Range cells;
        Filter filter;
        Item item;
        bool present = false;
        std::uint32_t index = 0;  // its place in keptItems_ (and after the inserted items)
    };
    std::vector<Kept> kept_;
    bool keptChanged_ = false;  // one came or went since their entries were worked out
    Cell keptLowest_{INT32_MAX, INT32_MAX, INT32_MAX}, keptHighest_{INT32_MIN, INT32_MIN, INT32_MIN};
    std::uint32_t keptCellCount_ = 0;
    Table keptTable_;
    std::vector<Item> keptItems_;
    std::vector<Entry> keptEntries_;
    std::vector<Cell> keptCells_;  // beside keptEntries_, copied in where cells share slots
    struct KeptRun {
        std::uint32_t slot, begin, count;
    };
    std::vector<KeptRun> keptRuns_;  // in slot order
    std::vector<std::uint64_t> keptByLowX_;
};

}  // namespace engine
