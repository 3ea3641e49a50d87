#pragma once
// Ref<T>: a handle to an engine object that reads as absent once the object is destroyed.
// "Is it gone?" is asked everywhere through a Ref, never through a raw pointer.

#include <concepts>
#include <cstddef>
#include <cstdint>

#include "engine/core/object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { bind(p); }
    Ref(T& r) { bind(&r); }
    template <class U>
        requires std::convertible_to<U*, T*>
    Ref(const Ref<U>& other) {
        bind(other.get());
    }

    T* get() const { return ptr_ && Object::isLive(slot_, gen_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    void reset() { ptr_ = nullptr; }

    // Two refs are equal when they name the same live object, or are both absent.
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    void bind(T* p) {
        ptr_ = p;
        if (p) {
            const Object& o = *p;
            slot_ = o.slot();
            gen_ = o.generation();
        }
    }

    T* ptr_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t gen_ = 0;
};

}  // namespace engine
