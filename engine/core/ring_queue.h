#pragma once
// RingQueue: a first-in, first-out queue in one growing ring of slots. Unlike std::deque,
// which takes and gives back blocks as its ends wander, a queue that keeps about the same
// length allocates nothing once it has grown to that length: pooled things handed out and
// back by the hundred a second cost no allocation.

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class RingQueue {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    T& front() { return slots_[head_]; }
    const T& front() const { return slots_[head_]; }

    void push_back(T value) {
        if (count_ == slots_.size()) grow();
        slots_[(head_ + count_) % slots_.size()] = std::move(value);
        ++count_;
    }
    void pop_front() {
        slots_[head_] = T();
        head_ = (head_ + 1) % slots_.size();
        --count_;
    }

private:
    void grow() {
        std::vector<T> bigger(slots_.empty() ? 8 : slots_.size() * 2);
        for (std::size_t i = 0; i < count_; ++i) bigger[i] = std::move(slots_[(head_ + i) % slots_.size()]);
        slots_ = std::move(bigger);
        head_ = 0;
    }

    std::vector<T> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace engine
