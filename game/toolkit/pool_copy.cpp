#include "game/toolkit/pool_copy.h"

#include <algorithm>
#include <bit>

#include "engine/core/scene_object.h"

void IdleCopies::set(std::size_t index, bool idle) {
    const std::size_t word = index / 64;
    if (word >= words_.size()) words_.resize(word + 1, 0);
    const std::uint64_t bit = std::uint64_t{1} << (index % 64);
    if (idle) {
        words_[word] |= bit;
        if (word < firstMaybeIdle_) firstMaybeIdle_ = word;
    } else {
        words_[word] &= ~bit;
    }
}

std::size_t IdleCopies::firstFrom(std::size_t from) {
    while (firstMaybeIdle_ < words_.size() && words_[firstMaybeIdle_] == 0) ++firstMaybeIdle_;
    from = std::max(from, firstMaybeIdle_ * 64);
    for (std::size_t word = from / 64; word < words_.size(); ++word) {
        std::uint64_t bits = words_[word];
        if (word == from / 64) bits &= ~std::uint64_t{0} << (from % 64);
        if (bits) return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    }
    return npos;
}

void PoolCopy::onEnable() { idle_->set(index_, false); }

// Also called on the way to destruction, when the copy stops being idle for good.
void PoolCopy::onDisable() { idle_->set(index_, !object().isDestroyed()); }

// An inactive copy that is destroyed gets no onDisable first.
void PoolCopy::onDestroy() { idle_->set(index_, false); }
