#pragma once
// The program's one source of randomness. Seeded once; the same seed gives the same numbers
// on every platform (no standard-library distributions, whose output differs between
// libraries).

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    std::uint32_t nextU32();
    // Uniform in [0, 1).
    float value();
    // Uniform in [min, max] for floats; [min, max) for integers (max <= min gives min).
    float range(float min, float max);
    int range(int min, int max);
    // Uniform point inside the unit circle.
    glm::vec2 insideUnitCircle();

private:
    std::uint64_t seed_ = 0;
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace engine
