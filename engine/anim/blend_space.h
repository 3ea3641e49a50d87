#pragma once
// 2D directional blend: one clip at the centre (standing) and clips at directions around it
// (run forward, back, strafes). A point of the plane weighs the centre and the two directions
// on either side of it; past the ring of directions the point counts as on the ring, so any
// input, however large, plays a full-speed run.

#include <array>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/anim/animator_controller.h"

namespace engine {

class BlendSpace {
public:
    struct Weighted {
        const AnimClip* clip;
        float weight;
    };
    // At most three clips carry weight at any point: the centre and two neighbours.
    using Weights = std::array<Weighted, 3>;

    // Needs one motion at the centre and the others at distinct, non-zero directions;
    // throws std::invalid_argument naming the problem otherwise.
    explicit BlendSpace(const std::vector<AnimMotion>& motions);

    // Fills `out` with the clips that carry weight at `point` (weights summing to 1) and
    // returns how many there are. A point that is not finite counts as the centre.
    int weigh(glm::vec2 point, Weights& out) const;

private:
    struct Spoke {
        float angle;  // atan2 of the position, in (-pi, pi]
        glm::vec2 position;
        const AnimClip* clip;
    };

    const AnimClip* centre_ = nullptr;
    std::vector<Spoke> spokes_;  // by angle, so a point finds its neighbours by bisection
};

}  // namespace engine
