#pragma once
// Delegate and Event: multicast callbacks with value semantics.
//
// A handler is a target and a function; two handlers are equal when both match, so a
// component can remove exactly what it added. Raising works on a snapshot of the handler
// list: a handler that adds or removes handlers during a raise changes the next raise only,
// and every handler of the snapshot still runs. Adding and removing build a new list (they
// happen at set-up time); raising allocates nothing. Main thread only.
//
// A handler whose target is an engine Object (a component, a data asset) remembers the
// target's slot and generation, as a Ref does: once the target is destroyed the handler is
// skipped, and the next add or remove drops it from the list. Components come and go by the
// hundred and few of them unsubscribe, so a handler must never run on a freed `this`.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace engine {

template <class... Args>
class Delegate {
public:
    // A member function of a live object: Delegate<int>::of<&Panel::onLevel>(this).
    template <auto Method, class T>
    static Delegate of(T* target) {
        Delegate d(target, [](void* t, Args... a) { (static_cast<T*>(t)->*Method)(a...); });
        d.watch(target);
        return d;
    }
    // A free or static function.
    template <auto Fn>
    static Delegate of() {
        return Delegate(nullptr, [](void*, Args... a) { Fn(a...); });
    }
    // A callable object (a lambda kept alive by the caller).
    template <class F>
    static Delegate of(F* functor) {
        Delegate d(functor, [](void* f, Args... a) { (*static_cast<F*>(f))(a...); });
        d.watch(functor);
        return d;
    }

    void operator()(Args... a) const { thunk_(target_, a...); }
    // False once the Object it was bound to is destroyed; always true for other targets.
    bool live() const { return !watched_ || Object::isLive(slot_, gen_); }
    // The generation takes part, so a new object at a freed address never matches (nor
    // removes) the handler of the one before it.
    bool operator==(const Delegate&) const = default;

private:
    using Thunk = void (*)(void*, Args...);
    Delegate(void* target, Thunk thunk) : target_(target), thunk_(thunk) {}

    template <class T>
    void watch(T* target) {
        if constexpr (std::derived_from<T, Object>) {
            if (!target) return;
            const Object& o = *target;
            watched_ = true;
            slot_ = o.slot();
            gen_ = o.generation();
        }
    }

    void* target_;
    Thunk thunk_;
    std::uint32_t slot_ = 0;
    std::uint32_t gen_ = 0;
    bool watched_ = false;
};

template <class... Args>
class Event {
public:
    using Handler = Delegate<Args...>;

    void add(Handler h) {
        auto next = liveCopy();
        next->push_back(h);
        handlers_ = std::move(next);
    }

    // Takes out the most recently added equal handler; nothing happens when there is none.
    void remove(Handler h) {
        if (!handlers_) return;
        auto it = std::find(handlers_->rbegin(), handlers_->rend(), h);
        if (it == handlers_->rend()) return;
        auto next = std::make_shared<List>(*handlers_);
        next->erase(next->begin() + (std::distance(it, handlers_->rend()) - 1));
        std::erase_if(*next, [](const Handler& x) { return !x.live(); });
        handlers_ = next->empty() ? nullptr : std::move(next);
    }

    template <auto Method, class T>
    void add(T* target) {
        add(Handler::template of<Method>(target));
    }
    template <auto Method, class T>
    void remove(T* target) {
        remove(Handler::template of<Method>(target));
    }

    void clear() { handlers_.reset(); }
    bool empty() const { return !handlers_; }
    // Counts a destroyed target's handler until the next add or remove lets it go.
    std::size_t size() const { return handlers_ ? handlers_->size() : 0; }

    // Every handler gets its own copy of value arguments. A target destroyed by an earlier
    // handler of the same raise is already skipped.
    void raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = handlers_;
        if (!snapshot) return;
        for (const Handler& h : *snapshot)
            if (h.live()) h(args...);
    }

private:
    using List = std::vector<Handler>;

    // The handlers whose targets still exist: a new list is built anyway, so that is when the
    // ones of destroyed targets are let go.
    std::shared_ptr<List> liveCopy() const {
        auto next = std::make_shared<List>();
        if (handlers_) std::copy_if(handlers_->begin(), handlers_->end(), std::back_inserter(*next),
                                    [](const Handler& x) { return x.live(); });
        return next;
    }
    std::shared_ptr<const List> handlers_;
};

}  // namespace engine
