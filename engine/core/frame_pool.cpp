#include "engine/core/frame_pool.h"

#include <array>
#include <bit>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define RINGSQUAD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RINGSQUAD_ASAN 1
#endif
#endif
#ifdef RINGSQUAD_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine::frame_pool {

namespace {

// 64 bytes to 4 KB in powers of two: a motion routine's frame with its inline callback is a few
// hundred bytes.
constexpr std::size_t kSmallest = 64;
constexpr std::size_t kClasses = 7;

struct FreeBlock {
    FreeBlock* next;
};

// Both trivially destructible, so they can still be read after the thread's destructors ran.
thread_local std::array<FreeBlock*, kClasses> lists{};
thread_local bool drained = false;

std::size_t classOf(std::size_t size) {
    return size <= kSmallest ? 0 : static_cast<std::size_t>(std::bit_width((size - 1) / kSmallest));
}

// Under the sanitizer a block on a free list reads as freed, so a step touching a finished
// routine's frame is still reported as a use after free, as it was with plain new/delete.
void poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#ifdef RINGSQUAD_ASAN
    ASAN_POISON_MEMORY_REGION(p, n);
#endif
}
void unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#ifdef RINGSQUAD_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}

// Frees the lists when the thread ends, so the leak checker sees no block lost. A frame that
// ends later still (a static engine going away) goes straight back to the heap.
struct Drain {
    ~Drain() {
        for (std::size_t c = 0; c < kClasses; ++c)
            while (FreeBlock* b = lists[c]) {
                unpoison(b, kSmallest << c);
                lists[c] = b->next;
                ::operator delete(b);
            }
        drained = true;
    }
};

}  // namespace

void* allocate(std::size_t size) {
    const std::size_t c = classOf(size);
    if (c >= kClasses || drained) return ::operator new(size);
    thread_local Drain drain;
    if (FreeBlock* b = lists[c]) {
        unpoison(b, kSmallest << c);
        lists[c] = b->next;
        return b;
    }
    return ::operator new(kSmallest << c);
}

void release(void* block, std::size_t size) noexcept {
    const std::size_t c = classOf(size);
    if (c >= kClasses || drained) {
        ::operator delete(block);
        return;
    }
    FreeBlock* b = ::new (block) FreeBlock{lists[c]};
    lists[c] = b;
    poison(b, kSmallest << c);
}

}  // namespace engine::frame_pool
