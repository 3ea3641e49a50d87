#pragma once
// MeshRenderer: draws its object's mesh with a material. While enabled (and with both a mesh
// and a material) it sits in the render world's batch for its mesh and shader, so a thousand
// soldiers of one mesh cost one draw, not a thousand.

#include <memory>

#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/meshes.h"
#include "engine/render/render_world.h"

namespace engine {

class CharacterRig;

class MeshRenderer final : public RenderComponent {
public:
    MeshRenderer() = default;
    MeshRenderer(meshes::MeshPtr mesh, std::shared_ptr<Material> material);

    const meshes::MeshPtr& mesh() const { return mesh_; }
    void setMesh(meshes::MeshPtr mesh);

    // The material as given, possibly shared with many renderers: changing it shows on all.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void setSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material, copied from the shared one the first time it is asked
    // for, so changing it (a dead enemy's grey) changes this object only. Without a material, a
    // default Lit one.
    Material& material();

    // A hit flash: for `seconds` of game time from now the object is drawn blended toward
    // white, all the way at first and fading back to its own colour. It takes no material of
    // its own, so one of a pack that shares a material flashes alone and at no cost; a new
    // flash replaces one still running.
    void flash(float seconds);
    // How far toward white the object is drawn at game time `now`: 1 as a flash starts, 0
    // once it is over (and without one).
    float flashAmount(double now) const;

    // The rig this renderer is a part of (engine/render/character_rig.h), if any: out of view,
    // it takes its parts out of view with it.
    CharacterRig* rig() const { return rig_.get(); }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void join();
    void leave();

    meshes::MeshPtr mesh_;
    std::shared_ptr<Material> material_;
    bool ownMaterial_ = false;
    double flashEnds_ = 0.0;
    float flashLength_ = 0.0f;
    bool live_ = false;
    RenderWorld::Batch* batch_ = nullptr;
    friend class CharacterRig;
    Ref<CharacterRig> rig_;  // set by the rig that made it one of its parts
};

}  // namespace engine
