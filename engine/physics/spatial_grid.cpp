#include "engine/physics/spatial_grid.h"

#include <glm/common.hpp>

namespace engine {

namespace {
// An item covering more cells than this is kept aside instead of filling the table.
constexpr std::int64_t kMaxCellsPerItem = 64;
}  // namespace

SpatialGrid::SpatialGrid(float cellSize) : cellSize_(cellSize), inverse_(1.0f / cellSize), starts_(2, 0) {}

SpatialGrid::Range SpatialGrid::range(const Aabb& box) const {
    // max() keeps a box whose corners came out of order (rounding) one cell wide, never empty.
    const Cell lo = cellOf(box.min);
    const Cell hi = cellOf(glm::max(box.min, box.max));
    return {lo, hi};
}

void SpatialGrid::clear() {
    inserted_.clear();
    insertedItems_.clear();
    insertedFilters_.clear();
    pending_.clear();
    large_.clear();
}

void SpatialGrid::insert(std::uint32_t item, const Aabb& box, const Filter& filter) {
    const Range r = range(box);
    if (r.cells() > kMaxCellsPerItem) {
        large_.push_back({item, r.lo, box, filter});
        return;
    }
    const auto index = static_cast<std::uint32_t>(inserted_.size());
    inserted_.push_back(box);
    insertedItems_.push_back(item);
    insertedFilters_.push_back(filter);
    for (std::int32_t z = r.lo.z; z <= r.hi.z; ++z)
        for (std::int32_t y = r.lo.y; y <= r.hi.y; ++y)
            for (std::int32_t x = r.lo.x; x <= r.hi.x; ++x) {
                const Cell c{x, y, z};
                pending_.push_back({hash(c), index, c});
            }
}

void SpatialGrid::build() {
    // About two buckets per entry keeps unrelated cells mostly apart.
    std::size_t buckets = 16;
    while (buckets < 2 * pending_.size()) buckets *= 2;
    mask_ = static_cast<std::uint32_t>(buckets - 1);

    starts_.assign(buckets + 1, 0);
    for (const Pending& p : pending_) ++starts_[(p.hash & mask_) + 1];
    for (std::size_t b = 0; b < buckets; ++b) starts_[b + 1] += starts_[b];
    cursor_.assign(starts_.begin(), starts_.end() - 1);
    entries_.resize(pending_.size());
    for (const Pending& p : pending_)
        entries_[cursor_[p.hash & mask_]++] = {insertedItems_[p.inserted], p.cell, inserted_[p.inserted],
                                               insertedFilters_[p.inserted]};
}

}  // namespace engine
