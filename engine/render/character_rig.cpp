#include "engine/render/character_rig.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"

namespace engine {

namespace {

constexpr const char* kBoneNames[kBoneCount] = {"Hips", "Torso", "Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"};

std::size_t index(Bone b) { return static_cast<std::size_t>(b); }

constexpr float kHeight = 2.0f;  // a rig at scale 1 stands about this tall, weapon raised included

// How far the part can reach from the hips' joint: the joints from its bone up to the hips,
// each turned any way, then the part's mesh box placed and scaled in its bone's frame.
float partReach(const RigDefinition& definition, const RigPart& part) {
    float chain = 0.0f;
    for (Bone b = part.bone; b != Bone::Hips; b = RigDefinition::parent(b)) chain += glm::length(definition.joints[index(b)]);
    const glm::vec3 centre = part.offset + part.size * part.mesh->boundsCentre();
    return chain + glm::length(centre) + glm::length(part.size * part.mesh->boundsExtent());
}

}  // namespace

// The hips fall to the default and come back as their own parent, so a walk up the tree has to
// stop there; build() tests for the hips before it asks.
Bone RigDefinition::parent(Bone b) {
    switch (b) {
        case Bone::Head:
        case Bone::LeftArm:
        case Bone::RightArm:
            return Bone::Torso;
        default:
            return Bone::Hips;
    }
}

// Made at the first call and shared from then on. Joint offsets add up along the parents: the
// head's joint rests 0.05 + 0.55 = 0.6 above the hips.
const RigDefinition& RigDefinition::soldier() {
    static const RigDefinition rig = [] {
        RigDefinition d;
        d.materialCount = 3;
        d.joints[index(Bone::Hips)] = {0.0f, 0.0f, 0.0f};
        d.joints[index(Bone::Torso)] = {0.0f, 0.05f, 0.0f};
        d.joints[index(Bone::Head)] = {0.0f, 0.55f, 0.0f};
        d.joints[index(Bone::LeftArm)] = {-0.3f, 0.52f, 0.0f};
        d.joints[index(Bone::RightArm)] = {0.3f, 0.52f, 0.0f};
        d.joints[index(Bone::LeftLeg)] = {-0.12f, -0.05f, 0.0f};
        d.joints[index(Bone::RightLeg)] = {0.12f, -0.05f, 0.0f};
        const meshes::MeshPtr& box = meshes::box();
        const meshes::MeshPtr& capsule = meshes::capsule();
        d.parts = {
            {Bone::Hips, box, {0.0f, 0.0f, 0.0f}, {0.42f, 0.2f, 0.26f}, 0},
            {Bone::Torso, box, {0.0f, 0.28f, 0.0f}, {0.5f, 0.5f, 0.3f}, 0},
            {Bone::Head, box, {0.0f, 0.17f, 0.0f}, {0.3f, 0.32f, 0.3f}, 1},
            {Bone::LeftArm, capsule, {0.0f, -0.26f, 0.0f}, {0.14f, 0.28f, 0.14f}, 0},
            {Bone::RightArm, capsule, {0.0f, -0.26f, 0.0f}, {0.14f, 0.28f, 0.14f}, 0},
            {Bone::RightArm, box, {0.0f, -0.5f, 0.2f}, {0.08f, 0.12f, 0.55f}, 2},
            {Bone::LeftLeg, capsule, {0.0f, -0.45f, 0.0f}, {0.17f, 0.45f, 0.17f}, 0},
            {Bone::RightLeg, capsule, {0.0f, -0.45f, 0.0f}, {0.17f, 0.45f, 0.17f}, 0},
        };
        return d;
    }();
    return rig;
}

CharacterRig& CharacterRig::build(SceneObject& root, const RigDefinition& definition,
                                  std::span<const std::shared_ptr<Material>> materials) {
    if (materials.size() < static_cast<std::size_t>(definition.materialCount))
        throw std::invalid_argument(fmt::format("rig for {} needs {} materials, got {}", root.name(),
                                                definition.materialCount, materials.size()));
    for (const RigPart& part : definition.parts)
        if (part.material < 0 || part.material >= definition.materialCount || !materials[part.material])
            throw std::invalid_argument(fmt::format("rig for {}: part of bone {} has no material {}", root.name(),
                                                    kBoneNames[index(part.bone)], part.material));

    CharacterRig& rig = root.addComponent<CharacterRig>();
    rig.joints_ = definition.joints;
    rig.partCount_ = definition.parts.size();
    for (const RigPart& part : definition.parts) rig.reach_ = std::max(rig.reach_, partReach(definition, part));
    // Parents first: the hips, then the torso, then the rest; each bone's parts before the bones
    // below it, so the first renderer found under a rig is its hips' first part (the body).
    for (Bone b : {Bone::Hips, Bone::Torso, Bone::Head, Bone::LeftArm, Bone::RightArm, Bone::LeftLeg, Bone::RightLeg}) {
        SceneObject& above = b == Bone::Hips ? root : *rig.bone(RigDefinition::parent(b));
        SceneObject& bone = above.createChild(kBoneNames[index(b)]);
        rig.bones_[index(b)] = Ref<SceneObject>(bone);
        for (const RigPart& part : definition.parts) {
            if (part.bone != b) continue;
            SceneObject& o = bone.createChild(fmt::format("{}Part", kBoneNames[index(b)]));
            o.transform().setLocalPosition(part.offset);
            o.transform().setLocalScale(part.size);
            o.addComponent<MeshRenderer>(part.mesh, materials[part.material]).rig_ = Ref<CharacterRig>(rig);
        }
    }
    rig.apply(rig.pose);
    return rig;
}

CharacterRig::Reach CharacterRig::reach() const {
    const SceneObject* hips = bone(Bone::Hips);
    // Nothing to go by: a sphere without end leaves each part to answer for itself.
    if (!hips) return {transform().position(), std::numeric_limits<float>::infinity()};
    const glm::mat4& m = hips->transform().localToWorld();
    return {glm::vec3(m[3]), reach_ * largestStretch(m)};
}

void CharacterRig::onEnable() {
    if (RenderWorld* w = RenderWorld::current()) w->rigs_.add(*this, *w);
}

void CharacterRig::onDisable() {
    if (world()) world()->rigs_.remove(*this);
    inView_ = Frustum::Overlap::Partial;  // its parts, still drawn, answer for themselves
}

void CharacterRig::onStart() {
    animator_ = Ref<Animator>(object().getComponent<Animator>());
    const RenderWorld* world = RenderWorld::current();
    // Settled once, here: a child hung from a bone later does not bring posing back.
    unseen_ = world && world->nothingDrawn() && carriesOnlyParts();
    if (unseen_ && animator_) animator_->setPoseUnread();
}

// Holds only for an exact total: the soldier's 7 bones and 8 parts make 15, so a muzzle under an
// arm gives 16 and the rig is posed.
bool CharacterRig::carriesOnlyParts() const {
    // The bones and their parts, and nothing else below the hips.
    std::size_t below = 0;
    const auto count = [&](const auto& self, const SceneObject& o) -> void {
        ++below;
        for (const SceneObject* child : o.children()) self(self, *child);
    };
    const SceneObject* hips = bone(Bone::Hips);
    if (!hips) return false;
    count(count, *hips);
    return below == kBoneCount + partCount_;
}

void CharacterRig::onLateUpdate() {
    if (unseen_) {
        Component::onLateUpdate();  // out of the frame's pass for good
        return;
    }
    // Nobody sees a rig out of view move: it takes its pose again when it comes into view. A
    // crowd of thousands costs only what is on screen.
    if (const Camera* camera = Camera::main()) {
        // Tests a sphere around the whole figure, with room for limbs swung out: at scale 1 its
        // centre is 1 above the object and its radius 2, at scale 1.5 they are 1.5 and 3.
        const float size = transform().localScale().y;
        if (!camera->sees(transform().position() + glm::vec3(0.0f, kHeight * 0.5f * size, 0.0f), kHeight * size)) return;
    }
    apply(animator_ ? animator_->pose() : pose);
}

// The last pose starts as a default one, so without appliedOnce_ a rig whose first pose equals it
// would never have its joints set.
void CharacterRig::apply(const Pose& p) {
    // A standing crowd keeps its pose frame after frame: leave their transforms' caches be.
    if (appliedOnce_ && p == applied_) return;
    for (int i = 0; i < kBoneCount; ++i) {
        SceneObject* bone = bones_[i].get();
        if (!bone) continue;
        glm::vec3 at = joints_[i];
        // The height comes from the pose, so the y of the hips' joint is never used.
        if (static_cast<Bone>(i) == Bone::Hips) at.y = p.hipsHeight;
        bone->transform().setLocalPosition(at);
        bone->transform().setLocalRotation(p.rotation(static_cast<Bone>(i)));
    }
    applied_ = p;
    appliedOnce_ = true;
}

}  // namespace engine
