#pragma once
// SphereCollider: a ball of `radius` around `centre`. Under a non-uniform scale it stays a
// ball, scaled by the largest axis, so it always encloses what it stands for.

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider final : public Collider {
protected:
    ShapeFrame frameIn(const glm::mat4& localToWorld) const override;
};

}  // namespace engine
