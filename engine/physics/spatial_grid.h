#pragma once
// SpatialGrid: the physics world's broad phase, a uniform grid of cubic cells hashed into
// buckets. It is rebuilt from scratch in each fixed step by a counting sort (linear in the
// number of items, and with no allocation once its arrays have grown to the scene's size).
// An item is entered once in every cell its box covers; each entry keeps the box, so a search
// reads entries one after another and touches nothing else.
//
// Each pair of items, and each item a query meets, is reported once: at the cell holding the
// lowest corner of the overlap of the two boxes (which both cover). Items whose box meets are
// reported; the caller tests the exact shapes. A search costs what is near it, not what exists.
//
// Pairs are filtered before their boxes are compared: each item has category bits and the bits
// it pairs with, and two items pair only when each takes the other's category. So kinds of
// things that never meet (two bullets) cost one AND per neighbour and nothing after it.
// Searches see every item whatever its filter; they filter by their own masks.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

class SpatialGrid {
public:
    explicit SpatialGrid(float cellSize);

    float cellSize() const { return cellSize_; }

    // Which items pair with which: see above.
    struct Filter {
        std::uint32_t category = 0xFFFFFFFFu;
        std::uint32_t pairsWith = 0xFFFFFFFFu;
        static bool accept(const Filter& x, const Filter& y) {
            return ((x.pairsWith & y.category) != 0) & ((y.pairsWith & x.category) != 0);
        }
    };

    // A rebuild: clear, insert every item (boxes must be finite), build.
    void clear();
    void insert(std::uint32_t item, const Aabb& box, const Filter& filter);
    void build();

    // visit(item) for every item whose box meets `box`.
    template <class Visit>
    void query(const Aabb& box, Visit&& visit) const {
        for (const Entry& e : large_)
            if (meet(e.box, box)) visit(e.item);
        queryCells(box, [&](const Entry& e) { visit(e.item); });
    }

    // visit(a, b) once for every two items whose boxes meet.
    template <class Visit>
    void forEachPair(Visit&& visit) const {
        for (std::size_t b = 0; b + 1 < starts_.size(); ++b) {
            const std::uint32_t end = starts_[b + 1];
            for (std::uint32_t i = starts_[b]; i < end; ++i) {
                const Entry& x = entries_[i];
                for (std::uint32_t j = i + 1; j < end; ++j) {
                    const Entry& y = entries_[j];
                    if (x.cell == y.cell && Filter::accept(x.filter, y.filter) && meet(x.box, y.box) &&
                        isHome(x, y.box))
                        visit(x.item, y.item);
                }
            }
        }
        for (std::size_t i = 0; i < large_.size(); ++i) {
            const Entry& l = large_[i];
            for (std::size_t j = i + 1; j < large_.size(); ++j)
                if (Filter::accept(l.filter, large_[j].filter) && meet(l.box, large_[j].box))
                    visit(l.item, large_[j].item);
            queryCells(l.box, [&](const Entry& e) {
                if (Filter::accept(l.filter, e.filter)) visit(l.item, e.item);
            });
        }
    }

    static bool meet(const Aabb& x, const Aabb& y) {
        // All six compares at once, without a branch each: which ones fail is a coin toss.
        return (x.min.x <= y.max.x) & (y.min.x <= x.max.x) & (x.min.y <= y.max.y) & (y.min.y <= x.max.y) &
               (x.min.z <= y.max.z) & (y.min.z <= x.max.z);
    }

private:
    struct Cell {
        std::int32_t x, y, z;
        bool operator==(const Cell&) const = default;
    };
    struct Range {
        Cell lo, hi;
        std::int64_t cells() const {
            return std::int64_t{hi.x - lo.x + 1} * (hi.y - lo.y + 1) * (hi.z - lo.z + 1);
        }
    };
    struct Entry {
        std::uint32_t item;
        Cell cell;
        Aabb box;
        Filter filter;
    };
    struct Pending {
        std::uint32_t hash;
        std::uint32_t inserted;  // index into inserted_
        Cell cell;
    };

    // Layers are shifted down half a cell, so that what stands on the ground plane (y = 0) and is
    // under half a cell tall lies in one layer instead of straddling two.
    Cell cellOf(const glm::vec3& p) const {
        return {coordinate(p.x), coordinate(p.y + 0.5f * cellSize_), coordinate(p.z)};
    }
    std::int32_t coordinate(float v) const {
        // Clamped, so that far-away (but finite) positions stay representable; floored by hand,
        // as std::floor is a library call on the baseline instruction set.
        constexpr float kLimit = 1 << 24;
        const float c = std::clamp(v * inverse_, -kLimit, kLimit);
        const auto i = static_cast<std::int32_t>(c);
        return i - (c < static_cast<float>(i) ? 1 : 0);
    }
    Range range(const Aabb& box) const;

    // The entries in cells (not the large ones) whose box meets `box`, each item once.
    template <class Visit>
    void queryCells(const Aabb& box, Visit&& visit) const {
        const Range r = range(box);
        if (r.cells() > static_cast<std::int64_t>(entries_.size())) {
            // More cells than entries: every entry once beats looking into every cell.
            for (const Entry& e : entries_)
                if (meet(e.box, box) && isHome(e, box)) visit(e);
            return;
        }
        for (std::int32_t z = r.lo.z; z <= r.hi.z; ++z)
            for (std::int32_t y = r.lo.y; y <= r.hi.y; ++y)
                for (std::int32_t x = r.lo.x; x <= r.hi.x; ++x) {
                    const Cell c{x, y, z};
                    const std::uint32_t b = hash(c) & mask_;
                    for (std::uint32_t i = starts_[b]; i < starts_[b + 1]; ++i) {
                        const Entry& e = entries_[i];
                        if (e.cell == c && meet(e.box, box) && isHome(e, box)) visit(e);
                    }
                }
    }
    // True at the one cell of `e` that reports its meeting with `other`.
    bool isHome(const Entry& e, const Aabb& other) const { return cellOf(glm::max(e.box.min, other.min)) == e.cell; }
    static std::uint32_t hash(const Cell& c) {
        std::uint32_t h = static_cast<std::uint32_t>(c.x) * 73856093u ^ static_cast<std::uint32_t>(c.y) * 19349663u ^
                          static_cast<std::uint32_t>(c.z) * 83492791u;
        // Mixed, so that the low bits a bucket mask keeps depend on every coordinate bit.
        h ^= h >> 16;
        h *= 0x85ebca6bu;
        h ^= h >> 13;
        return h;
    }

    float cellSize_;
    float inverse_;
    std::uint32_t mask_ = 0;
    std::vector<Aabb> inserted_;
    std::vector<std::uint32_t> insertedItems_;
    std::vector<Filter> insertedFilters_;
    std::vector<Pending> pending_;       // one per cell an inserted item covers
    std::vector<std::uint32_t> starts_;  // bucket b holds entries_[starts_[b] .. starts_[b + 1])
    std::vector<std::uint32_t> cursor_;
    std::vector<Entry> entries_;
    std::vector<Entry> large_;           // items too big for cells: every search sees them
};

}  // namespace engine
