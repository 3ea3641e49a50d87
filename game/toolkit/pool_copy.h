#pragma once
// How a pool knows its idle copies without looking at each one. A copy is idle exactly while it
// exists and is not active in the hierarchy; the PoolCopy component on it hears every change of
// that (its own flag, a parent's, its destruction) and keeps the copy's bit in IdleCopies. The
// pool then takes the lowest set bit: the same copy a scan in pool order would find, without
// walking the busy ones in front of it (thousands of bullets in flight).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"

// One bit per copy, in pool order. Shared between the pool and its copies, so either may go
// first: a pool dropped while its copies live, or copies destroyed with their scene.
class IdleCopies {
public:
    void set(std::size_t index, bool idle);
    // The lowest idle index at or after `from`; npos when none is.
    std::size_t firstFrom(std::size_t from);

    static constexpr std::size_t npos = SIZE_MAX;

private:
    std::vector<std::uint64_t> words_;
    // No word before this one has a bit set: a pool whose first copies are all busy skips them
    // at once, and only a copy given back moves the mark down again.
    std::size_t firstMaybeIdle_ = 0;
};

class PoolCopy : public engine::Component {
public:
    PoolCopy(std::shared_ptr<IdleCopies> idle, std::size_t index) : idle_(std::move(idle)), index_(index) {}

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    std::shared_ptr<IdleCopies> idle_;
    std::size_t index_;
};
