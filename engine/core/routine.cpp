#include "engine/core/routine.h"

#include <exception>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/frame_pool.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

bool RoutineHandle::running() const { return routines_ && routines_->isRunning(slot_, gen_); }

void RoutineHandle::stop() const {
    if (routines_) routines_->stop(slot_, gen_);
}

void* Routine::promise_type::operator new(std::size_t size) { return frame_pool::allocate(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { frame_pool::release(frame, size); }

void Routine::promise_type::unhandled_exception() noexcept {
    // A throwing routine ends like one that returned; the owner and the frame go on.
    try {
        throw;
    } catch (const std::exception& e) {
        log::error("routine ended by an exception: {}", e.what());
    } catch (...) {
        log::error("routine ended by an unknown exception");
    }
}

void Routine::WaitAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    promise.routines->suspend(promise.slot, std::move(wait));
}

void Routine::JoinAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    promise.routines->join(promise.slot, other);
}

Routines::~Routines() {
    for (std::uint32_t i = 0; i < states_.size(); ++i)
        if (states_[i].inUse && states_[i].handle) states_[i].handle.destroy();
}

bool Routines::isRunning(std::uint32_t slot, std::uint32_t gen) const {
    return slot < states_.size() && states_[slot].inUse && states_[slot].gen == gen && !states_[slot].stopRequested;
}

RoutineHandle Routines::start(Component& owner, Routine routine) {
    if (!owner.object().activeInHierarchy() || !owner.isAlive()) {
        log::warn("routine not started: object \"{}\" is inactive or destroyed", owner.name());
        return {};
    }
    Routine::Handle h = routine.release();
    std::uint32_t slot;
    if (free_.empty()) {
        slot = static_cast<std::uint32_t>(states_.size());
        states_.emplace_back();
    } else {
        slot = free_.back();
        free_.pop_back();
    }
    State& s = states_[slot];
    s.handle = h;
    s.inUse = true;
    s.stopRequested = false;
    h.promise().routines = this;
    h.promise().slot = slot;
    link(slot, owner);
    const RoutineHandle handle(this, slot, s.gen);
    step(slot);
    return handle;
}

void Routines::link(std::uint32_t slot, Component& owner) {
    State& s = states_[slot];
    s.owner = &owner;
    s.prev = kNone;
    s.next = owner.firstRoutine_;
    if (s.next != kNone) states_[s.next].prev = slot;
    owner.firstRoutine_ = slot;
}

void Routines::unlink(std::uint32_t slot) {
    State& s = states_[slot];
    if (s.prev != kNone) states_[s.prev].next = s.next;
    else s.owner->firstRoutine_ = s.next;
    if (s.next != kNone) states_[s.next].prev = s.prev;
    s.prev = s.next = kNone;
    s.owner = nullptr;
}

void Routines::step(std::uint32_t slot) {
    std::coroutine_handle<> h = states_[slot].handle;
    states_[slot].executing = true;
    h.resume();
    State& s = states_[slot];
    s.executing = false;
    if (h.done()) finish(slot, true);
    else if (s.stopRequested) finish(slot, false);
}

void Routines::suspend(std::uint32_t slot, Wait wait) {
    State& s = states_[slot];
    if (s.stopRequested) return;  // step() ends it once the coroutine has suspended
    s.condition = std::move(wait.condition);
    const Entry e{slot, s.gen};
    switch (wait.kind) {
        case Wait::Kind::EndOfFrame: endPending_.push_back(e); break;
        case Wait::Kind::FixedStep: fixedPending_.push_back(e); break;
        default: {
            // Due a duration after this frame's time; 0, less or NaN is due at once, so the wait
            // ends next frame.
            const double duration = wait.duration > 0.0f ? wait.duration : 0.0;
            framePending_.push_back({e, now_ + duration, wait.kind});
            break;
        }
    }
}

void Routines::join(std::uint32_t slot, RoutineHandle other) {
    states_[other.slot_].waiters.push_back({slot, states_[slot].gen});
}

void Routines::stop(std::uint32_t slot, std::uint32_t gen) {
    if (!isRunning(slot, gen)) return;
    State& s = states_[slot];
    s.stopRequested = true;
    if (!s.executing) finish(slot, false);
}

std::vector<Routines::Entry> Routines::takeList() {
    if (spareLists_.empty()) return {};
    std::vector<Entry> list = std::move(spareLists_.back());
    spareLists_.pop_back();
    return list;
}

void Routines::giveBack(std::vector<Entry> list) {
    // A list that never held anything saves no allocation: kept, it would only stand in for
    // one that did when the next taker needs room.
    if (list.capacity() == 0) return;
    list.clear();
    spareLists_.push_back(std::move(list));
}

void Routines::finish(std::uint32_t slot, bool completed) {
    // The waiters are taken out (the steps below may start routines into this slot) in
    // exchange for a spare list, so a routine that is joined again reuses its list's memory.
    std::vector<Entry> waiters;
    if (!states_[slot].waiters.empty()) {
        waiters = takeList();
        waiters.swap(states_[slot].waiters);
    }
    std::coroutine_handle<> h = states_[slot].handle;
    unlink(slot);
    State& s = states_[slot];
    s.handle = nullptr;
    s.condition = nullptr;
    s.inUse = false;
    s.stopRequested = false;
    ++s.gen;
    free_.push_back(slot);
    h.destroy();  // locals' destructors run here, after the slot is free
    for (const Entry& w : waiters) {
        if (!valid(w)) continue;
        // A routine that ran to its end wakes its waiters at once, as a nested step would;
        // one that was stopped wakes them on the next frame.
        if (completed) step(w.slot);
        else framePending_.push_back({w, 0.0, Wait::Kind::NextFrame});
    }
    giveBack(std::move(waiters));
}

void Routines::stopAll(Component& owner) {
    // Collected first: stopping unlinks, and a stopped routine's waiters may start others.
    std::vector<Entry> owned = takeList();
    for (std::uint32_t i = owner.firstRoutine_; i != kNone; i = states_[i].next) owned.push_back({i, states_[i].gen});
    for (const Entry& e : owned) stop(e.slot, e.gen);
    giveBack(std::move(owned));
}

void Routines::beginFrame(double now) {
    // A wait begun during this frame (in a fixed step, in onUpdate) is for the next frame: it
    // must not resume, nor count this frame's seconds, in this frame's routine phase.
    now_ = now;
    frameProcessing_.swap(framePending_);
}

void Routines::runFrame() {
    for (FrameWait& w : frameProcessing_) {
        if (w.kind == Wait::Kind::Seconds) {
            if (!Time::reached(now_, w.due)) {
                framePending_.push_back(w);
                continue;
            }
        }
        if (!valid(w.entry)) continue;
        if (w.kind == Wait::Kind::Until) {
            const State& s = states_[w.entry.slot];
            if (s.condition && !s.condition()) {
                framePending_.push_back(w);
                continue;
            }
        }
        step(w.entry.slot);
    }
    frameProcessing_.clear();
}

void Routines::runFixedStep() {
    fixedProcessing_.swap(fixedPending_);
    for (const Entry& e : fixedProcessing_)
        if (valid(e)) step(e.slot);
    fixedProcessing_.clear();
}

void Routines::runEndOfFrame() {
    endProcessing_.swap(endPending_);
    for (const Entry& e : endProcessing_)
        if (valid(e)) step(e.slot);
    endProcessing_.clear();
}

}  // namespace engine
