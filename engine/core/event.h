#pragma once
// Delegate and Event: multicast callbacks with value semantics.
//
// A handler is a target and a function; two handlers are equal when both match, so a
// component can remove exactly what it added. Raising works on a snapshot of the handler
// list: a handler that adds or removes handlers during a raise changes the next raise only,
// and every handler of the snapshot still runs. Adding and removing build a new list (they
// happen at set-up time); raising allocates nothing. Main thread only.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Delegate {
public:
    // A member function of a live object: Delegate<int>::of<&Panel::onLevel>(this).
    template <auto Method, class T>
    static Delegate of(T* target) {
        return Delegate(target, [](void* t, Args... a) { (static_cast<T*>(t)->*Method)(a...); });
    }
    // A free or static function.
    template <auto Fn>
    static Delegate of() {
        return Delegate(nullptr, [](void*, Args... a) { Fn(a...); });
    }
    // A callable object (a lambda kept alive by the caller).
    template <class F>
    static Delegate of(F* functor) {
        return Delegate(functor, [](void* f, Args... a) { (*static_cast<F*>(f))(a...); });
    }

    void operator()(Args... a) const { thunk_(target_, a...); }
    bool operator==(const Delegate&) const = default;

private:
    using Thunk = void (*)(void*, Args...);
    Delegate(void* target, Thunk thunk) : target_(target), thunk_(thunk) {}

    void* target_;
    Thunk thunk_;
};

template <class... Args>
class Event {
public:
    using Handler = Delegate<Args...>;

    void add(Handler h) {
        auto next = handlers_ ? std::make_shared<List>(*handlers_) : std::make_shared<List>();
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
    std::size_t size() const { return handlers_ ? handlers_->size() : 0; }

    // Every handler gets its own copy of value arguments.
    void raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = handlers_;
        if (!snapshot) return;
        for (const Handler& h : *snapshot) h(args...);
    }

private:
    using List = std::vector<Handler>;
    std::shared_ptr<const List> handlers_;
};

}  // namespace engine
