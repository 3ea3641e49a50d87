#include "engine/core/ring_queue.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// First in, first out, across the ring's wrap and its growth while wrapped.
TEST(RingQueueTest, KeepsArrivalOrderAcrossWrapsAndGrowth) {
    engine::RingQueue<std::string> q;
    std::vector<std::string> out;
    int next = 0;
    auto push = [&](int n) {
        for (int i = 0; i < n; ++i) q.push_back(std::to_string(next++));
    };
    auto pop = [&](int n) {
        for (int i = 0; i < n; ++i) {
            out.push_back(q.front());
            q.pop_front();
        }
    };
    push(6);
    pop(4);
    push(5);  // wraps round the first ring of 8
    push(9);  // grows while wrapped
    EXPECT_EQ(q.size(), 16u);
    pop(16);
    EXPECT_TRUE(q.empty());
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(std::to_string(i));
    EXPECT_EQ(out, expected);
}

}  // namespace
