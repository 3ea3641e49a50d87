#pragma once
// CharacterRig: a character made of primitives, one scene object per bone of the animation rig
// (engine/anim/pose.h) with its parts (boxes, capsules) as mesh-renderer children. Each late
// update it turns the character's pose into bone transforms: the Animator's pose when the
// object has an Animator, its own `pose` otherwise. Parts are ordinary mesh renderers, so a
// squad of rigs is drawn in one instanced draw per part mesh.
//
// In a run that draws nothing, a rig whose bones carry only its own parts moves nothing that
// anyone but the eye would see: it keeps its pose, and its animator stops its clock. A rig
// something else hangs from (a muzzle on an arm) is posed as ever.
//
// Culling. Bones only turn, so however the rig is posed its parts stay within a reach of the
// hips' joint that build() works out from the definition. A frame's draw lists test that one
// sphere first (engine/render/scene_draw_list.h): a rig out of view takes all its parts with
// it, and one wholly in view brings them all, without a look at where each of them is.

#include <array>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/pose.h"
#include "engine/core/ref.h"
#include "engine/render/frustum.h"
#include "engine/render/material.h"
#include "engine/render/meshes.h"
#include "engine/render/render_component.h"

namespace engine {

class Animator;
class SceneObject;

struct RigPart {
    Bone bone;
    meshes::MeshPtr mesh;
    glm::vec3 offset;  // the part's centre from its bone's joint, in the bone's frame
    glm::vec3 size;    // the mesh's scale
    int material = 0;  // which of the materials given to build()
};

struct RigDefinition {
    // Each joint from its parent's (the hips from the root, where only x and z count: the
    // pose gives the hips' height). Hips parent torso and legs; the torso parents head and arms.
    std::array<glm::vec3, kBoneCount> joints{};
    std::vector<RigPart> parts;
    int materialCount = 1;

    static Bone parent(Bone b);  // the hips are their own parent: they hang from the root
    // A soldier about 1.9 tall facing +Z with a rifle in its right hand. Materials: 0 uniform,
    // 1 skin, 2 weapon.
    static const RigDefinition& soldier();
};

class CharacterRig final : public RenderComponent {
public:
    // Builds bones and parts under `root` and adds the rig to it. Needs the definition's
    // number of materials; missing ones are reported by an exception, before anything is made.
    static CharacterRig& build(SceneObject& root, const RigDefinition& definition,
                               std::span<const std::shared_ptr<Material>> materials);

    // The pose used when there is no Animator (the rest pose until something sets it).
    Pose pose;

    SceneObject* bone(Bone b) const { return bones_[static_cast<std::size_t>(b)].get(); }

    // The sphere in world space its parts never leave, however they are posed (without end once
    // its hips are gone).
    struct Reach {
        glm::vec3 centre;
        float radius;
    };
    Reach reach() const;

protected:
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onLateUpdate() override;

private:
    void apply(const Pose& p);
    bool carriesOnlyParts() const;

    std::array<Ref<SceneObject>, kBoneCount> bones_;
    std::array<glm::vec3, kBoneCount> joints_{};
    Ref<Animator> animator_;
    Pose applied_;
    std::size_t partCount_ = 0;
    bool appliedOnce_ = false;
    bool unseen_ = false;  // nothing is drawn and nothing hangs from it: never posed
    float reach_ = 0.0f;   // of any part from the hips' joint, in the hips' frame

    friend class SceneDrawList;
    // Found by the draw list being built, for its parts; Partial leaves each to answer for itself.
    Frustum::Overlap inView_ = Frustum::Overlap::Partial;
};

}  // namespace engine
