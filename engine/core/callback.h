#pragma once
// Callback: a parameterless callback kept inline, optionally bound to the Object it works for.
//
// Timed effects keep one of these per routine and start by the hundred (a bullet's arc, a
// bomb's landing, a sound handed back), so the callable lives inside the callback
// instead of on the heap: a lambda up to kCapacity bytes fits, a larger one does not compile.
// A callback bound to an owner (`Callback(panel, [...]{ ... })`) does nothing once that owner
// is destroyed, the same test a Ref makes, so a delayed step never runs on a freed `this`.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/object.h"

namespace engine {

class Callback {
public:
    // Room for a whole attack record (a strike lands a copy of it) and little more.
    static constexpr std::size_t kCapacity = 96;

    Callback() = default;
    Callback(std::nullptr_t) {}

    template <class F>
        requires(!std::same_as<std::decay_t<F>, Callback> && std::invocable<std::decay_t<F>&>)
    Callback(F&& f) {
        emplace(std::forward<F>(f));
    }

    // Runs `f` only while `owner` exists.
    template <class F>
        requires std::invocable<std::decay_t<F>&>
    Callback(const Object& owner, F&& f) : slot_(owner.slot()), gen_(owner.generation()), owned_(true) {
        emplace(std::forward<F>(f));
    }

    Callback(const Callback& o) : slot_(o.slot_), gen_(o.gen_), owned_(o.owned_), ops_(o.ops_) {
        if (ops_) ops_->copy(storage_, o.storage_);
    }
    Callback(Callback&& o) noexcept : slot_(o.slot_), gen_(o.gen_), owned_(o.owned_), ops_(o.ops_) {
        if (ops_) ops_->move(storage_, o.storage_);
    }
    Callback& operator=(Callback o) noexcept {
        reset();
        slot_ = o.slot_;
        gen_ = o.gen_;
        owned_ = o.owned_;
        ops_ = o.ops_;
        if (ops_) ops_->move(storage_, o.storage_);
        return *this;
    }
    ~Callback() { reset(); }

    // Holds a function (an owner's being gone does not make it empty).
    explicit operator bool() const { return ops_ != nullptr; }
    // False once the owner it was bound to is destroyed; true for one without an owner.
    bool ownerLive() const { return !owned_ || Object::isLive(slot_, gen_); }

    // Calls the function when there is one and its owner, if any, still exists.
    void operator()() const {
        if (ops_ && ownerLive()) ops_->call(storage_);
    }

private:
    struct Ops {
        void (*call)(void*);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from);  // `from` is left moved-from, destroyed by its owner
        void (*destroy)(void*);
    };

    template <class F>
    static constexpr Ops kOps{
        [](void* p) { (*static_cast<F*>(p))(); },
        [](void* to, const void* from) { ::new (to) F(*static_cast<const F*>(from)); },
        [](void* to, void* from) { ::new (to) F(std::move(*static_cast<F*>(from))); },
        [](void* p) { static_cast<F*>(p)->~F(); },
    };

    template <class F>
    void emplace(F&& f) {
        using Fn = std::decay_t<F>;
        static_assert(sizeof(Fn) <= kCapacity, "callback too large to keep inline: capture less (a Ref, not a copy)");
        static_assert(alignof(Fn) <= alignof(std::max_align_t), "callback over-aligned");
        static_assert(std::is_copy_constructible_v<Fn>, "a callback must be copyable");
        if constexpr (std::is_constructible_v<bool, const Fn&>) {
            if (!static_cast<bool>(f)) return;  // an empty std::function or a null pointer is no function
        }
        ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(f));
        ops_ = &kOps<Fn>;
    }

    void reset() {
        if (ops_) ops_->destroy(storage_);
        ops_ = nullptr;
    }

    // Mutable: calling a stateful lambda may change its captures, as with std::function.
    alignas(std::max_align_t) mutable unsigned char storage_[kCapacity];
    std::uint32_t slot_ = 0;
    std::uint32_t gen_ = 0;
    bool owned_ = false;
    const Ops* ops_ = nullptr;
};

}  // namespace engine
