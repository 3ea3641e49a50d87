#pragma once
// RenderWorld: what there is to draw, kept up to date by the render components as they are
// enabled and disabled: mesh renderers grouped into batches by mesh and shader, cameras, the
// light, blob shadows, character rigs (culled whole before their parts), particle systems and
// trails. It holds no GL state, so a headless run keeps one too (cameras still project points
// for the UI), and the GL renderer draws from it.
// One world exists at a time; components find it through RenderWorld::current().
//
// Registered with Engine::addSystem by whoever sets it up, before the renderer, its render
// step tells the visibility notifiers what the cameras see (engine/render/visibility_notifier.h);
// a world nobody registered still keeps its lists, but sends no visibility notices.

#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/meshes.h"
#include "engine/render/render_component.h"

namespace engine {

class BlobShadow;
class Camera;
class CharacterRig;
class DirectionalLight;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class VisibilityNotifier;

class RenderWorld final : public System {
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
    ~RenderWorld() override;

    static RenderWorld* current();

    // No frame of this run is ever drawn (it has no renderer): work done only for the eye may
    // be left undone, as rigs do (engine/render/character_rig.h). Off until said.
    bool nothingDrawn() const { return nothingDrawn_; }
    void setNothingDrawn(bool nothing) { nothingDrawn_ = nothing; }

    // The framebuffer in pixels; cameras project into it.
    glm::ivec2 screenSize() const { return screenSize_; }
    void setScreenSize(glm::ivec2 size) { screenSize_ = size; }

    // The earliest made of the enabled cameras (and lights): the one that draws (and shines).
    Camera* mainCamera() const;
    DirectionalLight* light() const;

    const std::vector<std::unique_ptr<Batch>>& batches() const { return batches_; }
    const std::vector<BlobShadow*>& shadows() const { return shadows_.items(); }
    const std::vector<CharacterRig*>& rigs() const { return rigs_.items(); }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_.items(); }
    const std::vector<TrailRenderer*>& trails() const { return trails_.items(); }
    const std::vector<VisibilityNotifier*>& visibilityNotifiers() const { return notifiers_.items(); }

    // The engine's render step: the visibility notifiers' look (updateVisibility).
    void render() override;
    // Asks every enabled camera about every visibility notifier and sends the notices of what
    // changed. A notice may enable, disable or destroy notifiers and cameras: every notifier
    // that was in the world when the look began and is still in it is looked at, none is
    // skipped, and one that joined meanwhile may wait for the next look.
    void updateVisibility();

private:
    friend class BlobShadow;
    friend class Camera;
    friend class CharacterRig;
    friend class DirectionalLight;
    friend class MeshRenderer;
    friend class ParticleSystem;
    friend class TrailRenderer;
    friend class VisibilityNotifier;

    Batch& batchFor(const meshes::MeshPtr& mesh, Shader shader);

    glm::ivec2 screenSize_{540, 960};
    bool nothingDrawn_ = false;
    std::vector<std::unique_ptr<Batch>> batches_;
    Roster<Camera> cameras_;
    Roster<DirectionalLight> lights_;
    Roster<BlobShadow> shadows_;
    Roster<CharacterRig> rigs_;
    Roster<ParticleSystem> particles_;
    Roster<TrailRenderer> trails_;
    Roster<VisibilityNotifier> notifiers_;
};

}  // namespace engine
