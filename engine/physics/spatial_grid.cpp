#include "engine/physics/spatial_grid.h"

#include <bit>
#include <cassert>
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
        insertedItems_.resize(std::max(insertedItems_.size(), inserted_.size()));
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

bool SpatialGrid::keep(std::uint32_t key, const Aabb& box, const Filter& filter, const Item& item) {
    assert(!item.body && "only what has no body stays where it is");
    const Range r = range(box);
    if (r.cells() > kMaxCellsPerItem) return false;
    if (key >= kept_.size()) kept_.resize(std::max<std::size_t>(key + 1, 2 * kept_.size()));
    kept_[key] = {box, r, filter, item, true};
    keptChanged_ = true;
    return true;
}

void SpatialGrid::drop(std::uint32_t key) {
    if (key >= kept_.size() || !kept_[key].present) return;
    kept_[key].present = false;
    keptChanged_ = true;
}

void SpatialGrid::dropAll() {
    for (Kept& k : kept_) k.present = false;
    keptChanged_ = true;
}

void SpatialGrid::measureKept() {
    Cell lowest{INT32_MAX, INT32_MAX, INT32_MAX}, highest{INT32_MIN, INT32_MIN, INT32_MIN};
    std::uint32_t cells = 0;
    for (const Kept& k : kept_) {
        if (!k.present) continue;
        lowest = {std::min(lowest.x, k.cells.lo.x), std::min(lowest.y, k.cells.lo.y), std::min(lowest.z, k.cells.lo.z)};
        highest = {std::max(highest.x, k.cells.hi.x), std::max(highest.y, k.cells.hi.y), std::max(highest.z, k.cells.hi.z)};
        cells += static_cast<std::uint32_t>(k.cells.cells());
    }
    keptLowest_ = lowest;
    keptHighest_ = highest;
    keptCellCount_ = cells;
}

void SpatialGrid::enterKept(const Table& table, std::size_t slots) {
    // Sorted stably by the low x of their boxes from key order, so equal ones go by key.
    keptItems_.clear();
    keptByLowX_.clear();
    for (std::uint32_t key = 0; key < kept_.size(); ++key) {
        Kept& k = kept_[key];
        if (!k.present) continue;
        keptByLowX_.push_back(std::uint64_t{orderedBits(k.box.min.x)} << 32 | key);
        k.index = static_cast<std::uint32_t>(keptItems_.size());
        keptItems_.push_back(k.item);
    }
    sortByKey(keptByLowX_, sortSpare_);
    // Then by slot, in a counting sort as build() makes of the inserted items.
    cursor_.assign(slots + 1, 0);
    for (const std::uint64_t key : keptByLowX_)
        forEachCell(kept_[static_cast<std::uint32_t>(key)].cells,
                    [&](const Cell& c, std::uint8_t) { ++cursor_[table.slotOf(c.x, c.y, c.z) + 1]; });
    keptRuns_.clear();
    for (std::size_t s = 0; s < slots; ++s) {
        if (cursor_[s + 1] != 0) keptRuns_.push_back({static_cast<std::uint32_t>(s), cursor_[s], cursor_[s + 1]});
        cursor_[s + 1] += cursor_[s];
    }
    keptEntries_.resize(keptCellCount_);
    keptCells_.resize(keptCellCount_);
    for (const std::uint64_t key : keptByLowX_) {
        const Kept& k = kept_[static_cast<std::uint32_t>(key)];
        Entry entry{Box(k.box), k.filter.category, k.filter.pairsWith, k.index, 0, false};
        forEachCell(k.cells, [&](const Cell& c, std::uint8_t firsts) {
            const std::uint32_t at = cursor_[table.slotOf(c.x, c.y, c.z)]++;
            entry.firsts = firsts;
            keptEntries_[at] = entry;
            keptCells_[at] = c;
        });
    }
    keptTable_ = table;
    keptChanged_ = false;
}

void SpatialGrid::build() {
    if (keptChanged_) measureKept();
    const std::uint32_t items = insertedCount_;
    const std::uint32_t entries = cellCount_ + keptCellCount_;
    // The cells the items cover, and the items' keys for sorting them by the low x of their boxes.
    Cell lowest = keptLowest_, highest = keptHighest_;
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
    // The kept items' entries hold for the table they were worked out for.
    if (keptChanged_ || !(table == keptTable_)) enterKept(table, slots);
    starts_.assign(slots + 1, 0);
    for (const KeptRun& run : keptRuns_) starts_[run.slot + 1] += run.count;
    pending_.resize(cellCount_);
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
    // Each slot's entries without a body begin where those with one ended: the kept ones first,
    // their items after the inserted ones, where the searches find every item.
    stills_.assign(cursor_.begin(), cursor_.end());
    if (insertedItems_.size() < items + keptItems_.size()) insertedItems_.resize(items + keptItems_.size());
    std::copy(keptItems_.begin(), keptItems_.end(), insertedItems_.begin() + items);
    for (const KeptRun& run : keptRuns_) {
        const std::uint32_t at = cursor_[run.slot];
        for (std::uint32_t k = 0; k < run.count; ++k) {
            entries_[at + k] = keptEntries_[run.begin + k];
            entries_[at + k].item += items;
        }
        if (wraps) std::copy_n(keptCells_.begin() + run.begin, run.count, cells_.begin() + at);
        cursor_[run.slot] += run.count;
    }
    enter(false);
}

}  // namespace engine
