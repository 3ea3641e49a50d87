#include "engine/physics/collider.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/body.h"
#include "engine/physics/physics.h"

namespace engine {

Collider::~Collider() {
    if (world_) world_->remove(*this, false);
}

void Collider::onEnable() {
    if (Physics* w = Physics::current()) w->add(*this);
}

void Collider::onDisable() {
    if (world_) world_->remove(*this, true);
}

void Collider::setTrigger(bool trigger) {
    if (trigger == trigger_) return;
    trigger_ = trigger;
    changed();
}

void Collider::setCentre(const glm::vec3& centre) {
    if (!(std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(centre.z))) {
        log::warn("Physics: collider of '{}' refused centre ({}, {}, {})", object().name(), centre.x, centre.y,
                  centre.z);
        return;
    }
    centre_ = centre;
    changed();
}

void Collider::setRadius(float radius) {
    if (!acceptSize("radius", radius)) return;
    radius_ = radius;
    changed();
}

void Collider::changed() {
    if (world_) world_->touch(*this);
}

bool Collider::acceptSize(const char* what, float value) const {
    if (std::isfinite(value) && value >= 0.0f) return true;
    log::warn("Physics: collider of '{}' refused {} {}", object().name(), what, value);
    return false;
}

CapsuleShape Collider::worldShape() const {
    const glm::mat4& m = transform().localToWorld();
    // A scale or position gone bad must not come out as a plausible shape (a max() of a NaN
    // can look like a number), so the matrix is checked whole.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) {
                const float nan = std::numeric_limits<float>::quiet_NaN();
                return {glm::vec3(nan), glm::vec3(nan), nan};
            }
    return shapeIn(m);
}

Body* Collider::attachedBody() const {
    for (const SceneObject* o = &object(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* b = dynamic_cast<Body*>(comp.get()); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

}  // namespace engine
