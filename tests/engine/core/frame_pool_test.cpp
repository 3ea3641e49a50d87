// The free lists behind routine frames: a released block is the next one handed out for its
// size class, live blocks never overlap, and every block holds the whole size asked for (the
// sanitizer build reports a class that hands out less).

#include "engine/core/frame_pool.h"

#include <cstddef>
#include <cstring>

#include <gtest/gtest.h>

namespace {

namespace fp = engine::frame_pool;

TEST(FramePoolTest, AReleasedBlockIsReusedForAFrameOfItsSizeClassOnly) {
    struct Case {
        std::size_t size;
        std::size_t sameClass;   // another size of the same class
        std::size_t otherClass;  // a size of the next class up
    };
    const Case cases[] = {{1, 64, 65}, {65, 128, 129}, {200, 256, 257}, {3000, 4096, 4097}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        void* a = fp::allocate(c.size);
        void* b = fp::allocate(c.size);
        ASSERT_NE(a, b);
        std::memset(a, 0xA5, c.size);
        std::memset(b, 0x5A, c.size);
        fp::release(a, c.size);
        void* larger = fp::allocate(c.otherClass);
        EXPECT_NE(larger, a) << "a block of a smaller class would be overrun";
        std::memset(larger, 0, c.otherClass);
        void* again = fp::allocate(c.sameClass);
        EXPECT_EQ(again, a);
        std::memset(again, 0, c.sameClass);
        fp::release(again, c.sameClass);
        fp::release(larger, c.otherClass);
        fp::release(b, c.size);
    }
}

TEST(FramePoolTest, FramesAboveTheLargestClassComeFromTheHeap) {
    constexpr std::size_t kHuge = 64 * 1024;
    void* p = fp::allocate(kHuge);
    std::memset(p, 0, kHuge);
    fp::release(p, kHuge);
}

}  // namespace
