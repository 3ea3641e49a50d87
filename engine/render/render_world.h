#pragma once
// RenderWorld: what there is to draw, kept up to date by the render components as they are
// enabled and disabled: mesh renderers grouped into batches by mesh and shader, cameras, the
// light, blob shadows, particle systems and trails. It holds no GL state, so a headless run
// keeps one too (cameras still project points for the UI), and the GL renderer draws from it.
// One world exists at a time; components find it through RenderWorld::current().

#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/material.h"
#include "engine/render/meshes.h"
#include "engine/render/render_component.h"

namespace engine {

class BlobShadow;
class Camera;
class DirectionalLight;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;

class RenderWorld {
public:
    // Everything drawn with one mesh and one shader: a single instanced draw.
    struct Batch {
        meshes::MeshPtr mesh;
        Shader shader;
        Roster<MeshRenderer> renderers;
    };

    RenderWorld();
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;
    ~RenderWorld();

    static RenderWorld* current();

    // The framebuffer in pixels; cameras project into it.
    glm::ivec2 screenSize() const { return screenSize_; }
    void setScreenSize(glm::ivec2 size) { screenSize_ = size; }

    // The earliest made of the enabled cameras (and lights): the one that draws (and shines).
    Camera* mainCamera() const;
    DirectionalLight* light() const;

    const std::vector<std::unique_ptr<Batch>>& batches() const { return batches_; }
    const std::vector<BlobShadow*>& shadows() const { return shadows_.items(); }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_.items(); }
    const std::vector<TrailRenderer*>& trails() const { return trails_.items(); }

private:
    friend class BlobShadow;
    friend class Camera;
    friend class DirectionalLight;
    friend class MeshRenderer;
    friend class ParticleSystem;
    friend class TrailRenderer;

    Batch& batchFor(const meshes::MeshPtr& mesh, Shader shader);

    glm::ivec2 screenSize_{540, 960};
    std::vector<std::unique_ptr<Batch>> batches_;
    Roster<Camera> cameras_;
    Roster<DirectionalLight> lights_;
    Roster<BlobShadow> shadows_;
    Roster<ParticleSystem> particles_;
    Roster<TrailRenderer> trails_;
};

}  // namespace engine
