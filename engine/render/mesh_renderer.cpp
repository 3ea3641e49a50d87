#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

MeshRenderer::MeshRenderer(meshes::MeshPtr mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)), material_(std::move(material)) {}

void MeshRenderer::setMesh(meshes::MeshPtr mesh) {
    leave();
    mesh_ = std::move(mesh);
    join();
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> material) {
    leave();
    material_ = std::move(material);
    ownMaterial_ = false;
    join();
}

Material& MeshRenderer::material() {
    if (!ownMaterial_) {
        // The batch depends only on the shader, which the copy keeps: no need to move.
        material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
        ownMaterial_ = true;
        if (!batch_) join();
    }
    return *material_;
}

void MeshRenderer::flash(float seconds) {
    flashLength_ = std::max(seconds, 0.0f);
    flashEnds_ = Engine::get().time().time() + flashLength_;
}

float MeshRenderer::flashAmount(double now) const {
    if (!(flashLength_ > 0.0f) || now >= flashEnds_) return 0.0f;
    return std::min(1.0f, static_cast<float>(flashEnds_ - now) / flashLength_);
}

void MeshRenderer::onEnable() {
    live_ = true;
    join();
}

void MeshRenderer::onDisable() {
    leave();
    live_ = false;
}

void MeshRenderer::join() {
    RenderWorld* w = RenderWorld::current();
    if (!live_ || batch_ || !mesh_ || !material_ || !w) return;
    batch_ = &w->batchFor(mesh_, material_->shader());
    batch_->renderers.add(*this, *w);
}

void MeshRenderer::leave() {
    // A world that went away has already let go of us (world() reads null then).
    if (batch_ && world()) batch_->renderers.remove(*this);
    batch_ = nullptr;
}

}  // namespace engine
