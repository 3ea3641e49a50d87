#include "engine/core/random.h"

#include <algorithm>

namespace engine {

// PCG32 (O'Neill): small state, good statistical quality, exactly reproducible.
void Random::reseed(std::uint64_t seed) {
    seed_ = seed;
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    nextU32();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    nextU32();
}

std::uint32_t Random::nextU32() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::value() { return static_cast<float>(nextU32() >> 8) * (1.0f / 16777216.0f); }

float Random::range(float min, float max) {
    // 24 bits over the closed interval, so max itself can be drawn.
    const float t = static_cast<float>(nextU32() >> 8) * (1.0f / 16777215.0f);
    // The width (max - min) is rounded, which can carry a draw near the top a hair past max.
    return std::clamp(min + (max - min) * t, std::min(min, max), std::max(min, max));
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>((static_cast<std::uint64_t>(nextU32()) * span) >> 32));
}

glm::vec2 Random::insideUnitCircle() {
    for (;;) {
        // One draw per statement: the order of a call's arguments is the compiler's choice.
        const float x = range(-1.0f, 1.0f);
        const float y = range(-1.0f, 1.0f);
        const glm::vec2 p(x, y);
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

}  // namespace engine
