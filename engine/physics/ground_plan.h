#pragma once
// GroundPlan: where the bodies' upright solids stand, seen from above, for walkers that look
// where they step. The world files every upright solid of a body as a disc on the ground (its
// centre across the ground and its radius) at the end of each fixed step, in a grid of cells
// about a body wide; a walker then asks how much of its next step it can take without pressing
// into a disc, which costs the few discs around it instead of a search of the world.
//
// A step that would take a walker into a disc is slid along that disc: the part towards it is
// cut to what closes the gap, the part across is kept. So one behind another waits, one beside
// another slides round it, and a crowd pressing on one point queues around it in rings instead
// of pushing its front rank through itself, as bodies parted only after they overlap do once
// thousands press from behind. A step the discs around leave no way for is not taken at all.
// The walker's disc then stands where the step took it, so walkers later in the same step see
// it there.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GroundPlan {
public:
    // `owner` names the body (the world's slot for it); `category` and `pairsWith` are its
    // layer's bit and the bits of the layers that layer touches: walkers only mind the discs of
    // layers theirs touches.
    struct Disc {
        glm::vec2 at;
        float radius;
        std::uint32_t owner;
        std::uint32_t category;
        std::uint32_t pairsWith;
    };

    void clear() { added_.clear(); }
    void add(const Disc& d) { added_.push_back(d); }
    // Files what was added since clear(): the discs of the last add() for an owner stand for it.
    void build();

    // The part of `step` the disc filed for `owner` can walk from `from` (across the ground; the
    // height is kept as given). An owner with no disc filed walks all of it.
    glm::vec3 clearStep(std::uint32_t owner, const glm::vec3& from, const glm::vec3& step);

private:
    // A walker minds this many discs at most: more in reach of one step is a crush it waits out.
    static constexpr int kMostInReach = 32;

    std::uint32_t cellOf(const glm::vec2& p) const;

    std::vector<Disc> added_;
    std::vector<Disc> discs_;            // by cell, x fastest
    std::vector<std::uint32_t> starts_;  // cell c holds discs_[starts_[c] .. starts_[c + 1])
    std::vector<std::uint32_t> cellOfAdded_;
    std::vector<std::uint32_t> discOf_;  // per owner, its place in discs_, or kNone
    static constexpr std::uint32_t kNone = UINT32_MAX;
    glm::vec2 origin_{0.0f};             // the low corner of the first cell
    float cellSize_ = 1.0f;
    float inverse_ = 1.0f;
    std::int32_t columns_ = 0, rows_ = 0;
    float largest_ = 0.0f;               // the largest radius filed
    float drift_ = 0.0f;                 // the longest step granted since the discs were filed
};

}  // namespace engine
