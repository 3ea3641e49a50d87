#pragma once
// Identity of everything the engine can destroy: scene objects, components and data assets.
// Each object holds a slot in one registry; destroying it bumps the slot's generation, so
// every Ref<T> to it reads as absent from that moment on, even while the memory still lives
// until the end of the frame.

#include <cstdint>

namespace engine {

class Object {
public:
    Object();
    // A copy is a new object with an identity of its own (data-asset duplication relies on it).
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    // Unique over the whole program run and never reused; stable for the same run and seed.
    std::uint64_t id() const { return id_; }
    bool isAlive() const;

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return gen_; }

    // True while the object in `slot` is the one seen at generation `gen` and not destroyed.
    static bool isLive(std::uint32_t slot, std::uint32_t gen);

protected:
    // Makes every Ref to this object read as absent; the memory stays valid.
    void markDestroyed();

private:
    void acquire();

    std::uint32_t slot_ = 0;
    std::uint32_t gen_ = 0;
    std::uint64_t id_ = 0;
};

}  // namespace engine
