#pragma once
// Routines: timed behaviour written as C++20 coroutines and run by the engine.
//
//   engine::Routine Blink(Ref<SceneObject> o) {
//       while (o) {
//           o->setActive(!o->activeSelf());
//           co_await engine::Wait::seconds(0.5f);
//       }
//   }
//   component.startRoutine(Blink(obj));
//
// The first step runs inside startRoutine. A routine then waits for the next frame, the end
// of the frame, seconds of scaled game time, the next fixed step, a condition, or another
// routine (co_await a RoutineHandle). It stops, without running another step, when its
// owner's object is destroyed or deactivated, or through its handle. Parameters are copied
// into the routine: pass values and Refs, never references to locals.
//
// This is the only file that includes <coroutine>, so another standard library's
// experimental header can be swapped in here alone.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace engine {

class Component;
class Routines;

// What a routine can wait for.
struct Wait {
    enum class Kind : std::uint8_t { NextFrame, EndOfFrame, Seconds, FixedStep, Until, Routine };

    static Wait nextFrame() { return Wait(Kind::NextFrame); }
    static Wait endOfFrame() { return Wait(Kind::EndOfFrame); }
    // Seconds of scaled game time: ends in the first frame whose game time is at least `s` past
    // that of the frame it began in, whatever the frame steps; 0 or less waits one frame.
    static Wait seconds(float s) { return Wait(Kind::Seconds, s); }
    static Wait fixedStep() { return Wait(Kind::FixedStep); }
    // Checked once per frame from the next frame on; resumes in the first frame it holds.
    static Wait until(std::function<bool()> condition) { return Wait(Kind::Until, 0.0f, std::move(condition)); }

    Kind kind;
    float duration;
    std::function<bool()> condition;

private:
    explicit Wait(Kind k, float d = 0.0f, std::function<bool()> c = {}) : kind(k), duration(d), condition(std::move(c)) {}
};

// Names a started routine. Copyable; reads as not running once the routine has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool running() const;
    void stop() const;
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class Routines;
    RoutineHandle(Routines* r, std::uint32_t slot, std::uint32_t gen) : routines_(r), slot_(slot), gen_(gen) {}
    Routines* routines_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t gen_ = 0;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        promise_type& promise;
        Wait wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) noexcept;
        void await_resume() const noexcept {}
    };
    struct JoinAwaiter {
        promise_type& promise;
        RoutineHandle other;
        bool await_ready() const noexcept { return !other.running(); }
        void await_suspend(std::coroutine_handle<>) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Routines* routines = nullptr;
        std::uint32_t slot = 0;

        // Frames come from the engine's free lists, so starting a routine allocates nothing
        // once routines of its size have run before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
        WaitAwaiter await_transform(Wait w) { return {*this, std::move(w)}; }
        JoinAwaiter await_transform(RoutineHandle h) { return {*this, h}; }
    };

    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

private:
    friend class Routines;
    explicit Routine(Handle h) : handle_(h) {}
    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }
    Handle handle_;
};

// The scheduler: every running routine, and the queues of what each one waits for.
class Routines {
public:
    Routines() = default;
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;
    ~Routines();

    RoutineHandle start(Component& owner, Routine routine);
    void stopAll(Component& owner);
    std::size_t running() const { return states_.size() - free_.size(); }

    // Frame phases, called by the engine in its frame order.
    // Closes the list of waits that runFrame of this frame serves; `now` is the frame's game
    // time, from which waits for seconds begun in this frame count.
    void beginFrame(double now);
    void runFrame();            // next frame, seconds, conditions
    void runFixedStep();        // fixed-step waits, after the physics of that step
    void runEndOfFrame();

private:
    friend class RoutineHandle;
    friend struct Routine::WaitAwaiter;
    friend struct Routine::JoinAwaiter;

    static constexpr std::uint32_t kNone = UINT32_MAX;

    struct Entry {
        std::uint32_t slot;
        std::uint32_t gen;
    };
    struct State {
        std::coroutine_handle<> handle;
        Component* owner = nullptr;
        std::uint32_t gen = 0;
        std::uint32_t prev = kNone;  // neighbours in the owner's list
        std::uint32_t next = kNone;
        std::function<bool()> condition;
        std::vector<Entry> waiters;  // routines joined on this one
        bool inUse = false;
        bool executing = false;
        bool stopRequested = false;
    };

    bool isRunning(std::uint32_t slot, std::uint32_t gen) const;
    void stop(std::uint32_t slot, std::uint32_t gen);
    void suspend(std::uint32_t slot, Wait wait);
    void join(std::uint32_t slot, RoutineHandle other);
    void step(std::uint32_t slot);
    void finish(std::uint32_t slot, bool completed);
    void link(std::uint32_t slot, Component& owner);
    void unlink(std::uint32_t slot);
    bool valid(const Entry& e) const { return isRunning(e.slot, e.gen); }
    // Scratch lists of entries, kept so that finishing and stopping reuse their memory.
    std::vector<Entry> takeList();
    void giveBack(std::vector<Entry> list);

    std::deque<State> states_;  // a deque, so a running step keeps its State while others start
    std::vector<std::uint32_t> free_;

    // The waits runFrame serves: for the next frame, for seconds, for a condition. They resume in
    // the order of one list (see `queue`), but a frame looks only at what may resume in it: the
    // waits for the next frame and for conditions, and those sleepers of a heap by due time that
    // have come due. So thousands of fighters waiting out their intervals cost nothing until
    // their time comes. A stopped routine's wait is dropped when it comes up.
    struct FrameWait {
        Entry entry;
        Wait::Kind kind;  // NextFrame, Seconds or Until
        double due;       // game time it ends at (Seconds)
        // Place in the list: numbers ordered like the list, with room between neighbours, so
        // that the sleepers coming due in one frame can be sorted into list order.
        std::uint64_t place;
        std::uint32_t prev, next;  // neighbours in the list
    };
    struct Sleeper {
        double due;
        std::uint32_t wait;
        friend bool operator>(const Sleeper& a, const Sleeper& b) { return a.due > b.due; }
    };
    enum class Phase : std::uint8_t { BeforeRun, Running, AfterRun };

    void queue(const Entry& e, Wait::Kind kind, double due);
    void enter(std::uint32_t w);
    void linkAfter(std::uint32_t w, std::uint32_t prev);
    void release(std::uint32_t w);
    void placeBetweenNeighbours(std::uint32_t w);
    void spreadPlaces();
    void takeEarlyWaits();

    std::vector<FrameWait> waits_;  // every wait's record; free ones listed in freeWaits_
    std::vector<std::uint32_t> freeWaits_;
    std::uint32_t first_ = kNone, last_ = kNone;
    std::vector<Sleeper> sleepers_;  // a min-heap by due time
    // Next frame and conditions, looked at every frame; kept in list order as they are begun,
    // so a frame only sorts the sleepers that came due and merges them in.
    std::vector<std::uint32_t> polled_, polling_;
    std::vector<std::uint32_t> early_;  // begun this frame before runFrame, not yet in the list
    std::vector<std::uint32_t> due_, ready_;
    Phase phase_ = Phase::AfterRun;
    // Where the routine phase puts the waits a resumed step begins: the first in the record of
    // the wait it resumed from, kept `vacant_` in the list for it, the others after `cursor_`.
    std::uint32_t cursor_ = kNone;
    std::uint32_t vacant_ = kNone;
    double now_ = 0.0;  // the game time of the frame under way
    std::vector<Entry> fixedPending_, fixedProcessing_;
    std::vector<Entry> endPending_, endProcessing_;
    std::vector<std::vector<Entry>> spareLists_;
};

}  // namespace engine
