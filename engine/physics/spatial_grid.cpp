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
    std::uint32_t counts[4][256] = {};
    for (const std::uint64_t x : v)
        for (int b = 0; b < 4; ++b) ++counts[b][(x >> (32 + 8 * b)) & 0xFF];
    spare.resize(v.size());
    for (int b = 0; b < 4; ++b) {
        // A byte that every number shares (the sign and high exponent bits, mostly) orders nothing.
        if (v.empty() || counts[b][(v[0] >> (32 + 8 * b)) & 0xFF] == v.size()) continue;
        std::uint32_t at = 0;
        for (std::uint32_t& c : counts[b]) at += std::exchange(c, at);
        for (const std::uint64_t x : v) spare[counts[b][(x >> (32 + 8 * b)) & 0xFF]++] = x;
        v.swap(spare);
    }
}

// Bits for `cells` cells along one axis (rounded up to a power of two).
unsigned bitsFor(std::int64_t cells) { return static_cast<unsigned>(std::bit_width(static_cast<std::uint64_t>(cells - 1))); }
}  // namespace

SpatialGrid::SpatialGrid(float cellSize) : cellSize_(cellSize), inverse_(1.0f / cellSize), starts_(2, 0) {}

void SpatialGrid::clear() {
    inserted_.clear();
    insertedFilters_.clear();
    insertedItems_.clear();
    pending_.clear();
    firstPending_.clear();
    large_.clear();
    largeItems_.clear();
    largeBoxes_.clear();
    lowest_ = {INT32_MAX, INT32_MAX, INT32_MAX};
    highest_ = {INT32_MIN, INT32_MIN, INT32_MIN};
}

std::uint32_t SpatialGrid::insert(const Aabb& box, const Filter& filter, const Item& item) {
    const Range r = range(box);
    if (r.cells() > kMaxCellsPerItem) {
        large_.push_back({Box(box), filter.category, filter.pairsWith, 0, kAllFirst, item.body != nullptr});
        largeItems_.push_back(item);
        largeBoxes_.push_back(box);
        return kLargeHandle | static_cast<std::uint32_t>(large_.size() - 1);
    }
    const auto index = static_cast<std::uint32_t>(inserted_.size());
    const bool moving = item.body != nullptr;
    inserted_.push_back(box);
    insertedFilters_.push_back(filter);
    insertedItems_.push_back(item);
    firstPending_.push_back(static_cast<std::uint32_t>(pending_.size()));
    lowest_ = {std::min(lowest_.x, r.lo.x), std::min(lowest_.y, r.lo.y), std::min(lowest_.z, r.lo.z)};
    highest_ = {std::max(highest_.x, r.hi.x), std::max(highest_.y, r.hi.y), std::max(highest_.z, r.hi.z)};
    for (std::int32_t z = r.lo.z; z <= r.hi.z; ++z)
        for (std::int32_t y = r.lo.y; y <= r.hi.y; ++y)
            for (std::int32_t x = r.lo.x; x <= r.hi.x; ++x) {
                const auto firsts = static_cast<std::uint8_t>((x == r.lo.x ? kFirstX : 0u) |
                                                              (y == r.lo.y ? kFirstY : 0u) | (z == r.lo.z ? kFirstZ : 0u));
                pending_.push_back({index, 0, 0, {x, y, z}, firsts, moving});
            }
    return index;
}

void SpatialGrid::build() {
    // Each axis as many cells as the items span, until the table would pass two slots per
    // entry; then the longest axis gives way first.
    unsigned bx = 0, by = 0, bz = 0;
    if (!pending_.empty()) {
        bx = bitsFor(std::int64_t{highest_.x} - lowest_.x + 1);
        by = bitsFor(std::int64_t{highest_.y} - lowest_.y + 1);
        bz = bitsFor(std::int64_t{highest_.z} - lowest_.z + 1);
    }
    const unsigned budget = std::max(kMinTableBits, bitsFor(2 * static_cast<std::int64_t>(pending_.size())));
    wraps_ = bx + by + bz > budget;
    while (bx + by + bz > budget) {
        unsigned& widest = bx >= by && bx >= bz ? bx : (bz >= by ? bz : by);
        --widest;
    }
    maskX_ = (1u << bx) - 1;
    maskZ_ = (1u << bz) - 1;
    maskY_ = (1u << by) - 1;
    shiftZ_ = bx;
    shiftY_ = bx + bz;

    const std::size_t slots = std::size_t{1} << (bx + by + bz);
    starts_.assign(slots + 1, 0);
    for (Pending& p : pending_) {
        p.slot = slotOf(p.cell.x, p.cell.y, p.cell.z);
        ++starts_[p.slot + 1];
    }
    for (std::size_t s = 0; s < slots; ++s) starts_[s + 1] += starts_[s];
    cursor_.assign(starts_.begin(), starts_.end() - 1);
    entries_.resize(pending_.size());
    cells_.resize(pending_.size());
    candidates_.resize(pending_.size() + 1);
    // Within each cell the items with a body come first, so a pair search stops at the first
    // item without one: the rest (pickups lying about, walls) never pair among themselves. Both
    // runs go by the low x of their boxes, so that a pair search can stop at the first box past
    // its own along x instead of reading the whole cell: the items are entered in that order.
    byLowX_.resize(inserted_.size());
    for (std::uint32_t i = 0; i < inserted_.size(); ++i)
        byLowX_[i] = std::uint64_t{orderedBits(inserted_[i].min.x)} << 32 | i;
    sortByKey(byLowX_, sortSpare_);
    for (const bool moving : {true, false})
        for (const std::uint64_t key : byLowX_) {
            const auto item = static_cast<std::uint32_t>(key);
            const std::uint32_t first = firstPending_[item];
            if (pending_[first].moving != moving) continue;
            const std::uint32_t end = pendingEnd(item);
            const Filter& f = insertedFilters_[item];
            const Box box(inserted_[item]);
            for (std::uint32_t i = first; i < end; ++i) {
                Pending& p = pending_[i];
                const std::uint32_t at = cursor_[p.slot]++;
                p.entry = at;
                entries_[at] = {box, f.category, f.pairsWith, item, p.firsts, moving};
                cells_[at] = p.cell;
            }
        }
}

bool SpatialGrid::move(std::uint32_t handle, const Aabb& box, const CapsuleShape& shape) {
    if (handle & kLargeHandle) {
        // Searches compare a large item's box wherever it is.
        const std::uint32_t i = handle & ~kLargeHandle;
        large_[i].box = Box(box);
        largeBoxes_[i] = box;
        largeItems_[i].shape = shape;
        return true;
    }
    // Its cells run from its first pending (the lowest corner) to its last (the highest).
    const std::uint32_t first = firstPending_[handle];
    const std::uint32_t end = pendingEnd(handle);
    const Range r = range(box);
    if (!(r.lo == pending_[first].cell && r.hi == pending_[end - 1].cell)) return false;
    const Box b(box);
    for (std::uint32_t i = first; i < end; ++i) entries_[pending_[i].entry].box = b;
    inserted_[handle] = box;
    insertedItems_[handle].shape = shape;
    return true;
}

}  // namespace engine
