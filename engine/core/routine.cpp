#include "engine/core/routine.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <limits>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/frame_pool.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Places are spread over the middle half of their range, leaving room at both ends for waits
// put in front and at the back. A new place takes at most kPlaceStep of the room beside it, so
// a run of waits put at one spot uses that room up slowly.
constexpr std::uint64_t kMiddle = std::uint64_t{1} << 63;
constexpr std::uint64_t kPlaceStep = std::uint64_t{1} << 32;

// A record's slot in `records`: a freed one, or a new one at the end.
template <class Records>
std::uint32_t takeSlot(Records& records, std::vector<std::uint32_t>& freed) {
    if (freed.empty()) {
        records.emplace_back();
        return static_cast<std::uint32_t>(records.size() - 1);
    }
    const std::uint32_t slot = freed.back();
    freed.pop_back();
    return slot;
}
}  // namespace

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

inline bool Routines::isRunning(std::uint32_t slot, std::uint32_t gen) const {
    return slot < states_.size() && states_[slot].inUse && states_[slot].gen == gen && !states_[slot].stopRequested;
}

RoutineHandle Routines::start(Component& owner, Routine routine) {
    if (!owner.object().activeInHierarchy() || !owner.isAlive()) {
        log::warn("routine not started: object \"{}\" is inactive or destroyed", owner.name());
        return {};
    }
    Routine::Handle h = routine.release();
    const std::uint32_t slot = takeSlot(states_, free_);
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
            queue(e, wait.kind, now_ + duration);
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
        else queue(w, Wait::Kind::NextFrame, 0.0);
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

void Routines::queue(const Entry& e, Wait::Kind kind, double due) {
    // The list's order is the one re-queueing every wait each frame would give, which seeded
    // runs depend on: a wait begun before this frame's routine phase goes in front of every
    // older one, one begun in that phase takes the place of the wait its routine resumed from,
    // one begun after it goes at the back.
    std::uint32_t w;
    if (vacant_ != kNone) {
        w = std::exchange(vacant_, kNone);
    } else {
        w = takeSlot(waits_, freeWaits_);
        switch (phase_) {
            case Phase::BeforeRun: early_.push_back(w); break;
            case Phase::Running:
                linkAfter(w, cursor_);
                placeBetweenNeighbours(w);
                cursor_ = w;
                break;
            case Phase::AfterRun:
                linkAfter(w, last_);
                placeBetweenNeighbours(w);
                break;
        }
    }
    FrameWait& fw = waits_[w];
    fw.entry = e;
    fw.kind = kind;
    fw.due = due;
    // One begun before the routine phase is for the next frame: it joins the list once runFrame
    // has taken what this frame serves.
    if (phase_ != Phase::BeforeRun) enter(w);
}

void Routines::enter(std::uint32_t w) {
    if (waits_[w].kind == Wait::Kind::Seconds) {
        sleepers_.push_back({waits_[w].due, w});
        std::push_heap(sleepers_.begin(), sleepers_.end(), std::greater<>{});
    } else {
        polled_.push_back(w);
    }
}

void Routines::linkAfter(std::uint32_t w, std::uint32_t prev) {
    FrameWait& fw = waits_[w];
    fw.prev = prev;
    fw.next = prev == kNone ? first_ : waits_[prev].next;
    if (fw.next != kNone) waits_[fw.next].prev = w;
    else last_ = w;
    if (prev != kNone) waits_[prev].next = w;
    else first_ = w;
}

void Routines::release(std::uint32_t w) {
    const FrameWait& fw = waits_[w];
    if (fw.prev != kNone) waits_[fw.prev].next = fw.next;
    else first_ = fw.next;
    if (fw.next != kNone) waits_[fw.next].prev = fw.prev;
    else last_ = fw.prev;
    freeWaits_.push_back(w);
}

void Routines::placeBetweenNeighbours(std::uint32_t w) {
    FrameWait& fw = waits_[w];
    if (fw.prev == kNone && fw.next == kNone) {
        fw.place = kMiddle;
        return;
    }
    const std::uint64_t low = fw.prev == kNone ? 0 : waits_[fw.prev].place;
    const std::uint64_t high = fw.next == kNone ? std::numeric_limits<std::uint64_t>::max() : waits_[fw.next].place;
    if (high - low < 2) {
        spreadPlaces();
        return;
    }
    const std::uint64_t step = std::min((high - low) / 2, kPlaceStep);
    // Close to the neighbour it was put after (before the first one, when put in front), so the
    // room on the other side stays for the waits that come after it there.
    fw.place = fw.prev == kNone ? high - step : low + step;
}

void Routines::spreadPlaces() {
    std::uint64_t n = 0;
    for (std::uint32_t w = first_; w != kNone; w = waits_[w].next) ++n;
    const std::uint64_t gap = kMiddle / (n + 1);
    std::uint64_t place = kMiddle / 2;
    for (std::uint32_t w = first_; w != kNone; w = waits_[w].next) waits_[w].place = place += gap;
}

void Routines::takeEarlyWaits() {
    // In front of every listed wait, in the order they were begun. Polled ones go first in the
    // polled list, which runFrame has just emptied.
    for (auto it = early_.rbegin(); it != early_.rend(); ++it) {
        linkAfter(*it, kNone);
        placeBetweenNeighbours(*it);
    }
    for (const std::uint32_t w : early_) enter(w);
    early_.clear();
}

void Routines::beginFrame(double now) {
    // A wait begun during this frame (in a fixed step, in onUpdate) is for the next frame: it
    // must not resume, nor count this frame's seconds, in this frame's routine phase.
    now_ = now;
    phase_ = Phase::BeforeRun;
}

void Routines::runFrame() {
    // What this frame serves, as the frame began, in list order.
    polling_.swap(polled_);
    // No frame serves more waits than there are: grown with the records, not at a frame that
    // serves more than any before it, so a long fight's busiest frame allocates nothing.
    if (ready_.capacity() < waits_.capacity())
        for (std::vector<std::uint32_t>* list : {&ready_, &due_, &polled_, &polling_}) list->reserve(waits_.capacity());
    while (!sleepers_.empty() && Time::reached(now_, sleepers_.front().due)) {
        std::pop_heap(sleepers_.begin(), sleepers_.end(), std::greater<>{});
        due_.push_back(sleepers_.back().wait);
        sleepers_.pop_back();
    }
    const auto before = [this](std::uint32_t a, std::uint32_t b) { return waits_[a].place < waits_[b].place; };
    std::sort(due_.begin(), due_.end(), before);
    ready_.resize(polling_.size() + due_.size());
    std::merge(polling_.begin(), polling_.end(), due_.begin(), due_.end(), ready_.begin(), before);
    polling_.clear();
    due_.clear();
    takeEarlyWaits();

    phase_ = Phase::Running;
    for (const std::uint32_t w : ready_) {
        const Entry e = waits_[w].entry;
        if (!valid(e)) {
            release(w);
            continue;
        }
        if (waits_[w].kind == Wait::Kind::Until) {
            const State& s = states_[e.slot];
            // Waits the condition begins go in before this one, which stays where it is.
            cursor_ = waits_[w].prev;
            if (s.condition && !s.condition()) {
                polled_.push_back(w);
                continue;
            }
        }
        cursor_ = vacant_ = w;
        step(e.slot);
        if (vacant_ != kNone) release(std::exchange(vacant_, kNone));  // the routine waits no more here
    }
    ready_.clear();
    phase_ = Phase::AfterRun;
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
