/*
 * Works out world matrices on demand and converts world positions and rotations to local ones.
 * Reading a matrix first brings the parents up to date, then rebuilds this one if it is marked
 * dirty or the parent's rebuild count has moved. That same count serves callers as a stamp for
 * noticing changes.
 */
#include "engine/core/transform.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_object.h"

namespace engine {

const glm::mat4& Transform::localToWorld() const {
    const SceneObject* parent = owner_.parent();
    const Transform* pt = parent ? &parent->transform() : nullptr;
    if (pt) {
        pt->localToWorld();
        if (pt->rebuilds_ != parentRebuilds_) dirty_ = true;
    }
    if (dirty_) {
        // Translation × rotation × scale, written out: the rotation's columns scaled, the
        // position last, instead of two full matrix products.
        glm::mat4 local = glm::mat4_cast(localRotation_);
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
        local[3] = glm::vec4(localPosition_, 1.0f);
        if (pt) {
            world_ = pt->world_ * local;
            worldRotation_ = pt->worldRotation_ * localRotation_;
            parentRebuilds_ = pt->rebuilds_;
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        ++rebuilds_;
        dirty_ = false;
    }
    return world_;
}

std::uint64_t Transform::worldStamp() const {
    localToWorld();
    return rebuilds_;
}

// The count moves only on a rebuild, so a change not yet built has to be looked for separately.
bool Transform::worldUnchangedSince(std::uint64_t stamp) const { return rebuilds_ == stamp && !worldStale(); }

bool Transform::worldStale() const {
    if (dirty_) return true;
    const SceneObject* parent = owner_.parent();
    if (!parent) return false;
    const Transform& pt = parent->transform();
    // The parent is asked first, because a pending change higher up has not reached its count yet.
    return pt.worldStale() || pt.rebuilds_ != parentRebuilds_;
}

glm::vec3 Transform::positionUnderParent() const { return glm::vec3(localToWorld()[3]); }

glm::quat Transform::rotationUnderParent() const {
    localToWorld();
    return worldRotation_;
}

void Transform::setPositionUnderParent(const glm::vec3& p) {
    // With an unrotated, unscaled parent at x = 10, world x = 12 becomes local x = 2.
    setLocalPosition(glm::vec3(glm::inverse(owner_.parent()->transform().localToWorld()) * glm::vec4(p, 1.0f)));
}

void Transform::setRotationUnderParent(const glm::quat& r) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    setLocalRotation(glm::inverse(owner_.parent()->transform().rotation()) * r);
}

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Looking straight along `up`: any right vector perpendicular to it will do.
        r = glm::cross(glm::abs(f.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    // Forward +Z with up +Y gives right +X and this +Y, which is the identity.
    const glm::vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

}  // namespace engine
