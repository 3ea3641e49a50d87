#include "engine/render/render_world.h"

#include <cassert>

#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"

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
    particles_.releaseAll();
    trails_.releaseAll();
    currentWorld = nullptr;
}

RenderWorld* RenderWorld::current() { return currentWorld; }

Camera* RenderWorld::mainCamera() const { return earliest(cameras_.items()); }
DirectionalLight* RenderWorld::light() const { return earliest(lights_.items()); }

RenderWorld::Batch& RenderWorld::batchFor(const meshes::MeshPtr& mesh, Shader shader) {
    // Batches are few (meshes times shaders) and found only when a renderer is enabled.
    for (auto& b : batches_)
        if (b->mesh == mesh && b->shader == shader) return *b;
    batches_.push_back(std::make_unique<Batch>(Batch{mesh, shader, {}}));
    return *batches_.back();
}

}  // namespace engine
