/*
 * Enters the body into the current physics world on enable and takes it out on disable or
 * destruction, guarding the velocity it carries there.
 */
#include "engine/physics/body.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"

namespace engine {

Body::~Body() {
    if (world_) world_->remove(*this, false);
}

void Body::onEnable() {
    if (Physics* w = Physics::current()) w->add(*this);
}

void Body::onDisable() {
    // Leaves the world it joined, which need not be the current one by now.
    if (world_) world_->remove(*this, true);
}

glm::vec3 Body::clearStep(const glm::vec3& step) const { return world_ ? world_->clearStep(*this, step) : step; }

void Body::setVelocity(const glm::vec3& v) {
    // One bad component refuses all three: (1, NaN, 0) changes nothing, not even x.
    if (!(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))) {
        log::warn("Physics: body of '{}' refused velocity ({}, {}, {}); it keeps ({}, {}, {})", object().name(), v.x,
                  v.y, v.z, velocity_.x, velocity_.y, velocity_.z);
        return;
    }
    velocity_ = v;
}

}  // namespace engine
