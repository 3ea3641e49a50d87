#pragma once
// SceneDrawList: what one frame of the 3D scene draws through a camera, gathered on the CPU
// with no GL: for each of the render world's batches the instances in view (model matrix and
// colour), the blob shadows and particles as discs, the trails as ribbon triangles. The
// renderer uploads the lists and draws them (engine/render/renderer.h); with no GL at all the
// same lists can be built and timed (bench/render_bench.cpp).
//
// Culling. What the view cannot show is left out, judged against the frustum of the very
// matrix the frame is drawn with: first each character rig as the sphere its parts can never
// leave, then each mesh renderer not in a rig out of view as its mesh's bounding sphere where
// its world matrix puts it, and each shadow, particle and trail as a sphere round what it
// covers. The tests err towards drawing, so nothing on screen is ever missing, and a crowd of
// thousands costs the instances in view plus one test per rig out of it. Kept instances stay
// in their list order, so what is drawn is drawn exactly as without culling. Posing is left to
// the rigs themselves (CharacterRig poses only what the main camera sees): culling here
// changes nothing in the game.
//
// The lists keep their capacity from frame to frame: once a fight has reached its size,
// building a frame allocates nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class RenderWorld;

class SceneDrawList {
public:
    static constexpr std::size_t kInstanceFloats = 20;  // model matrix, colour
    static constexpr std::size_t kDiscFloats = 8;       // centre and radius, colour
    static constexpr std::size_t kRibbonFloats = 8;     // position, colour, edge

    struct Range {
        std::size_t first = 0;
        std::size_t count = 0;
    };

    // The frame seen through `viewProjection` from `eye` at game time `now` (for hit flashes).
    void build(const RenderWorld& world, const glm::mat4& viewProjection, const glm::vec3& eye, double now);

    const std::vector<float>& instances() const { return instances_; }
    // The instances of the world's batch `b`, which are all of its renderers in view.
    Range batch(std::size_t b) const { return batches_[b]; }
    std::size_t batchCount() const { return batches_.size(); }

    // Shadows first, then particles.
    const std::vector<float>& discs() const { return discs_; }
    Range shadows() const { return {0, shadowCount_}; }
    Range particles() const { return {shadowCount_, discs_.size() / kDiscFloats - shadowCount_}; }

    const std::vector<float>& ribbonVertices() const { return ribbonVertices_; }
    const std::vector<std::uint32_t>& ribbonIndices() const { return ribbonIndices_; }

    // Mesh instances put in the lists, and left out as out of view.
    int drawn() const { return drawn_; }
    int culled() const { return culled_; }
    // Draws the lists take when each batch is one instanced draw: a batch with anything in view,
    // the shadows, the particles and the trails each count one.
    int drawCalls() const;

private:
    std::vector<float> instances_;
    std::vector<Range> batches_;
    std::vector<float> discs_;
    std::size_t shadowCount_ = 0;
    std::vector<float> ribbonVertices_;
    std::vector<std::uint32_t> ribbonIndices_;
    int drawn_ = 0;
    int culled_ = 0;
};

}  // namespace engine
