#pragma once
// Renderer: the GL forward renderer, run as the engine's render step. Each frame it draws the
// render world through its main camera in this order:
//   1. opaque batches (Lit, Ground): one instanced draw per mesh and shader, every instance's
//      matrix and colour uploaded together in one buffer; what the camera cannot see is left
//      out (engine/render/scene_draw_list.h)
//   2. blob shadows, 3. blended batches (Unlit), 4. trails, 5. particles
//   6. the UI's draw list (engine/ui) over all of it, with or without a camera
// and leaves the frame in the back buffer for the platform to present (or a screenshot to read).
// It must be made, used and destroyed with its GL context current; GL stays out of this header.

#include <memory>

#include "engine/core/engine.h"

namespace engine {

class Camera;
class RenderWorld;

class Renderer final : public System {
public:
    struct Stats {
        int drawCalls = 0;
        int instances = 0;  // mesh instances drawn
        int culled = 0;     // mesh instances left out as out of view
    };

    // Compiles the shaders; a driver that rejects them throws std::runtime_error saying why.
    explicit Renderer(RenderWorld& world);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer() override;

    void render() override;

    const Stats& lastFrame() const { return stats_; }
    // Off: one draw per object, the way a renderer without instancing works; the measure the
    // batching is judged against (bench/render_bench.cpp).
    void setInstancing(bool on) { instancing_ = on; }

private:
    struct Gl;
    void drawScene(const Camera& camera);

    RenderWorld& world_;
    std::unique_ptr<Gl> gl_;
    Stats stats_;
    bool instancing_ = true;
};

}  // namespace engine
