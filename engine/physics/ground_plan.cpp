#include "engine/physics/ground_plan.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

namespace {
// About a body wide: a walker's reach covers a few cells, each holding a body or two.
constexpr float kCellSize = 1.0f;
// A few cells per disc at most, however far apart the discs stand: past that the cells grow.
constexpr std::size_t kCellsPerDisc = 4;
constexpr std::size_t kFewCells = 4096;
}  // namespace

std::uint32_t GroundPlan::cellOf(const glm::vec2& p) const {
    const auto x = static_cast<std::int32_t>(std::clamp((p.x - origin_.x) * inverse_, 0.0f, columns_ - 1.0f));
    const auto z = static_cast<std::int32_t>(std::clamp((p.y - origin_.y) * inverse_, 0.0f, rows_ - 1.0f));
    return static_cast<std::uint32_t>(z * columns_ + x);
}

void GroundPlan::build() {
    std::fill(discOf_.begin(), discOf_.end(), kNone);
    discs_.clear();
    columns_ = rows_ = 0;
    largest_ = drift_ = 0.0f;
    if (added_.empty()) return;
    glm::vec2 lo = added_.front().at, hi = lo;
    for (const Disc& d : added_) {
        lo = glm::min(lo, d.at);
        hi = glm::max(hi, d.at);
        largest_ = std::max(largest_, d.radius);
    }
    origin_ = lo;
    cellSize_ = kCellSize;
    const std::size_t most = kCellsPerDisc * added_.size() + kFewCells;
    for (;;) {
        inverse_ = 1.0f / cellSize_;
        const double columns = std::floor((hi.x - lo.x) * inverse_) + 1.0, rows = std::floor((hi.y - lo.y) * inverse_) + 1.0;
        if (columns * rows <= static_cast<double>(most)) {
            columns_ = static_cast<std::int32_t>(columns);
            rows_ = static_cast<std::int32_t>(rows);
            break;
        }
        cellSize_ *= 2.0f;
    }
    // A counting sort by cell: counts, then each cell's first place, then the discs into place.
    const auto cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    starts_.assign(cells + 1, 0);
    cellOfAdded_.resize(added_.size());
    for (std::size_t i = 0; i < added_.size(); ++i) {
        cellOfAdded_[i] = cellOf(added_[i].at);
        ++starts_[cellOfAdded_[i] + 1];
    }
    for (std::size_t c = 1; c <= cells; ++c) starts_[c] += starts_[c - 1];
    discs_.resize(added_.size());
    std::uint32_t owners = 0;
    for (const Disc& d : added_) owners = std::max(owners, d.owner + 1);
    if (discOf_.size() < owners) discOf_.resize(owners, kNone);
    for (std::size_t i = 0; i < added_.size(); ++i) {
        const std::uint32_t at = starts_[cellOfAdded_[i]]++;
        discs_[at] = added_[i];
        discOf_[added_[i].owner] = at;
    }
    // Each start moved on to the next cell's: back by one cell.
    for (std::size_t c = cells; c > 0; --c) starts_[c] = starts_[c - 1];
    starts_[0] = 0;
}

glm::vec3 GroundPlan::clearStep(std::uint32_t owner, const glm::vec3& from, const glm::vec3& step) {
    if (owner >= discOf_.size() || discOf_[owner] == kNone) return step;
    Disc& self = discs_[discOf_[owner]];
    const glm::vec2 at(from.x, from.z);
    glm::vec2 s(step.x, step.z);
    const float length = glm::length(s);
    // Who this step could touch: the discs whose gap to the walker it could close, each as the
    // unit direction towards it and that gap.
    struct InReach {
        glm::vec2 towards;
        float gap;
    };
    InReach near[kMostInReach];
    int count = 0;
    bool crush = false;
    if (length > 0.0f) {
        const float reach = self.radius + largest_ + length + drift_;
        const std::uint32_t low = cellOf(at - reach), high = cellOf(at + reach);
        const std::uint32_t x0 = low % columns_, x1 = high % columns_;
        for (std::uint32_t row = low / columns_; row <= high / columns_ && !crush; ++row) {
            const std::uint32_t first = starts_[row * columns_ + x0], last = starts_[row * columns_ + x1 + 1];
            for (std::uint32_t i = first; i < last; ++i) {
                const Disc& d = discs_[i];
                if (d.owner == owner || (self.pairsWith & d.category) == 0) continue;
                const glm::vec2 between = d.at - at;
                const float contact = self.radius + d.radius;
                const float d2 = glm::dot(between, between);
                if (d2 >= (contact + length) * (contact + length)) continue;
                if (count == kMostInReach) {
                    crush = true;
                    break;
                }
                const float distance = std::sqrt(d2);
                // On one point there is no side to slide to: it counts as straight ahead.
                near[count++] = {distance > 1e-6f ? between / distance : s / length, distance - contact};
            }
        }
    }
    // Cut the part of the step towards each disc to its gap (none for one already pressed
    // against); cutting for one can bring another in the way, so a few rounds, then no step at
    // all if that still leaves one pressed into.
    constexpr int kRounds = 3;
    bool cut = true;
    for (int round = 0; round < kRounds && cut; ++round) {
        cut = false;
        for (int i = 0; i < count; ++i) {
            const float along = glm::dot(s, near[i].towards);
            const float allowed = std::max(near[i].gap, 0.0f);
            if (along > allowed) {
                s -= near[i].towards * (along - allowed);
                cut = true;
            }
        }
    }
    if (crush) s = glm::vec2(0.0f);
    for (int i = 0; i < count && cut; ++i)
        if (glm::dot(s, near[i].towards) > std::max(near[i].gap, 0.0f) + 1e-5f) s = glm::vec2(0.0f);
    // Filed in the cell it stood in: searches look that much farther round for it.
    drift_ = std::max(drift_, glm::length(s));
    self.at = at + s;
    return {s.x, step.y, s.y};
}

}  // namespace engine
