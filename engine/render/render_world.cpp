#include "engine/render/render_world.h"

#include <cassert>

#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/character_rig.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/visibility_notifier.h"

namespace engine {

namespace {
RenderWorld* currentWorld = nullptr;

template <class T>
T* earliest(const std::vector<T*>& items) {
    T* best = nullptr;
    for (T* t : items)
        if (!best || t->id() < best->id()) best = t;
    return best;
}
}  // namespace

RenderWorld::RenderWorld() {
    assert(!currentWorld && "one render world at a time");
    currentWorld = this;
}

RenderWorld::~RenderWorld() {
    for (auto& b : batches_) b->renderers.releaseAll();
    cameras_.releaseAll();
    lights_.releaseAll();
    shadows_.releaseAll();
    rigs_.releaseAll();
    particles_.releaseAll();
    trails_.releaseAll();
    notifiers_.releaseAll();
    currentWorld = nullptr;
}

RenderWorld* RenderWorld::current() { return currentWorld; }

Camera* RenderWorld::mainCamera() const { return earliest(cameras_.items()); }
DirectionalLight* RenderWorld::light() const { return earliest(lights_.items()); }

void RenderWorld::render() { updateVisibility(); }

void RenderWorld::updateVisibility() {
    const std::vector<Camera*>& cameras = cameras_.items();
    const std::vector<VisibilityNotifier*>& notifiers = notifiers_.items();
    // From the back: a notifier that leaves during a notice takes the last one into its place,
    // which was looked at already or joined since; one that joins goes to the end, behind the
    // look. So nobody still to be looked at is ever moved behind it, and a second look at one
    // that was finds what the first found.
    for (std::size_t i = notifiers.size(); i-- > 0;) {
        if (i >= notifiers.size()) continue;  // several left during the last notice
        VisibilityNotifier& n = *notifiers[i];
        const glm::vec3 centre = n.worldCentre();
        const float radius = n.worldRadius();
        bool seen = false;
        for (std::size_t c = 0; c < cameras.size() && !seen; ++c) seen = cameras[c]->sees(centre, radius);
        n.look(seen);
    }
}

RenderWorld::Batch& RenderWorld::batchFor(const meshes::MeshPtr& mesh, Shader shader) {
    // Batches are few (meshes times shaders) and found only when a renderer is enabled.
    for (auto& b : batches_)
        if (b->mesh == mesh && b->shader == shader) return *b;
    batches_.push_back(std::make_unique<Batch>(Batch{mesh, shader, {}}));
    return *batches_.back();
}

}  // namespace engine
