#include "engine/physics/spatial_grid.h"

#include <bit>
#include <utility>

#include <glm/common.hpp>

namespace engine {

namespace {
// An item covering more cells than this is kept aside instead of filling the table.
constexpr std::int64_t kMaxCellsPerItem = 64;
// The table has at most about two slots per entry: past that the cells wrap, so a far-flung
// world costs memory for what it holds, not for the space between.
constexpr unsigned kMinTableBits = 4;

// A float's bits as an unsigned number that orders as the float does (for finite ones).
std::uint32_t orderedBits(float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// Sorts numbers by their high 32 bits, keeping the order of equal ones: a radix sort a byte at a
// time, as the step's thousands of boxes come in no order and a comparison sort's branches
// would guess wrong half the time.
void sortByKey(std::vector<std::uint64_t>& v, std::vector<std::uint64_t>& spare) {
    const std::size_t n = v.size();
    if (n == 0) return;
    // Every byte's counts in one pass.
    std::uint32_t counts[4][256] = {};
    for (const std::uint64_t x : v) {
        const auto key = static_cast<std::uint32_t>(x >> 32);
        ++counts[0][key & 0xFF];
        ++counts[1][key >> 8 & 0xFF];
        ++counts[2][key >> 16 & 0xFF];
        ++counts[3][key >> 24];
    }
    spare.resize(n);
    std::uint64_t* from = v.data();
    std::uint64_t* to = spare.data();
    for (int b = 0; b < 4; ++b) {
        const int shift = 32 + 8 * b;
        std::uint32_t* const at = counts[b];
        // A byte that every number shares (the sign and high exponent bits, mostly) orders nothing.
        if (at[from[0] >> shift & 0xFF] == n) continue;
        std::uint32_t sum = 0;
#pragma GCC unroll 4
        for (int d = 0; d < 256; ++d) sum += std::exchange(at[d], sum);
#pragma GCC unroll 4
        for (std::size_t i = 0; i < n; ++i) to[at[from[i] >> shift & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != v.data()) v.swap(spare);
}

// Bits for `cells` cells along one axis (rounded up to a power of two).
unsigned bitsFor(std::int64_t cells) { return static_cast<unsigned>(std::bit_width(static_cast<std::uint64_t>(cells - 1))); }
}  // namespace

SpatialGrid::SpatialGrid(float cellSize) : cellSize_(cellSize), inverse_(1.0f / cellSize), starts_(2, 0), stills_(1, 0) {}

void SpatialGrid::clear() {
    insertedCount_ = 0;
    cellCount_ = 0;
    large_.clear();
    largeItems_.clear();
    largeBoxes_.clear();
}

void SpatialGrid::insert(const Aabb& box, const Filter& filter, const Item& item) {
    const Range r = range(box);
    const std::int64_t cells = r.cells();
    if (cells > kMaxCellsPerItem) {
        large_.push_back({Box(box), filter.category, filter.pairsWith, 0, kAllFirst, item.body != nullptr});
        largeItems_.push_back(item);
        largeBoxes_.push_back(box);
        return;
    }
    const std::uint32_t index = insertedCount_++;
    if (index == inserted_.size()) {
        inserted_.resize(std::max<std::size_t>(64, 2 * inserted_.size()));
        insertedItems_.resize(inserted_.size());
    }
    Inserted& in = inserted_[index];
    in.box = box;
    in.cells = r;
    in.filter = filter;
    in.firstCell = cellCount_;
    in.cellCount = static_cast<std::uint8_t>(cells);
    in.moving = item.body != nullptr;
    insertedItems_[index] = item;
    cellCount_ += static_cast<std::uint32_t>(cells);
}

void SpatialGrid::build() {
    const std::uint32_t items = insertedCount_;
    const std::uint32_t entries = cellCount_;
    // The cells the items cover, and the items' keys for sorting them by the low x of their boxes.
    Cell lowest{INT32_MAX, INT32_MAX, INT32_MAX}, highest{INT32_MIN, INT32_MIN, INT32_MIN};
    byLowX_.resize(items);
    for (std::uint32_t i = 0; i < items; ++i) {
        const Inserted& in = inserted_[i];
        lowest = {std::min(lowest.x, in.cells.lo.x), std::min(lowest.y, in.cells.lo.y), std::min(lowest.z, in.cells.lo.z)};
        highest = {std::max(highest.x, in.cells.hi.x), std::max(highest.y, in.cells.hi.y), std::max(highest.z, in.cells.hi.z)};
        byLowX_[i] = std::uint64_t{orderedBits(in.box.min.x)} << 32 | i;
    }
    lowest_ = lowest;
    highest_ = highest;

    // Each axis as many cells as the items span, until the table would pass two slots per
    // entry; then the longest axis gives way first.
    unsigned bx = 0, by = 0, bz = 0;
    if (entries != 0) {
        bx = bitsFor(std::int64_t{highest.x} - lowest.x + 1);
        by = bitsFor(std::int64_t{highest.y} - lowest.y + 1);
        bz = bitsFor(std::int64_t{highest.z} - lowest.z + 1);
    }
    const unsigned budget = std::max(kMinTableBits, bitsFor(2 * static_cast<std::int64_t>(entries)));
    wraps_ = bx + by + bz > budget;
    while (bx + by + bz > budget) {
        unsigned& widest = bx >= by && bx >= bz ? bx : (bz >= by ? bz : by);
        --widest;
    }
    const Table table{(1u << bx) - 1, (1u << by) - 1, (1u << bz) - 1, bx, bx + bz};
    table_ = table;

    const std::size_t slots = std::size_t{1} << (bx + by + bz);
    starts_.assign(slots + 1, 0);
    pending_.resize(entries);
    for (std::uint32_t i = 0; i < items; ++i) {
        Pending* p = &pending_[inserted_[i].firstCell];
        forEachCell(inserted_[i].cells, [&](const Cell& c, std::uint8_t firsts) {
            const std::uint32_t slot = table.slotOf(c.x, c.y, c.z);
            *p++ = {c, slot, firsts};
            ++starts_[slot + 1];
        });
    }
    cursor_.resize(slots);
    for (std::size_t s = 0; s < slots; ++s) {
        cursor_[s] = starts_[s];
        starts_[s + 1] += starts_[s];
    }
    entries_.resize(entries);
    cells_.resize(entries);
    candidates_.resize(entries + 1);
    // Within each cell the items with a body come first, so a pair search stops at the first
    // item without one: the rest (pickups lying about, walls) never pair among themselves. Both
    // runs go by the low x of their boxes, so that a pair search can stop at the first box past
    // its own along x instead of reading the whole cell: the items are entered in that order.
    sortByKey(byLowX_, sortSpare_);
    const bool wraps = wraps_;
    const auto enter = [&](bool moving) {
        for (const std::uint64_t key : byLowX_) {
            const auto item = static_cast<std::uint32_t>(key);
            const Inserted& in = inserted_[item];
            if (in.moving != moving) continue;
            // The same entry in each of its cells, but for which of its firsts that cell is.
            Entry entry{Box(in.box), in.filter.category, in.filter.pairsWith, item, 0, moving};
            const std::uint32_t end = in.firstCell + in.cellCount;
            for (std::uint32_t k = in.firstCell; k < end; ++k) {
                const Pending& p = pending_[k];
                const std::uint32_t at = cursor_[p.slot]++;
                entry.firsts = p.firsts;
                entries_[at] = entry;
                if (wraps) cells_[at] = p.cell;  // only where cells share slots are they told apart
            }
        }
    };
    enter(true);
    // Each slot's entries without a body begin where those with one ended.
    stills_.assign(cursor_.begin(), cursor_.end());
    enter(false);
}

}  // namespace engine
