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
    ShapeFrame frame;
    glm::vec3 position;
    if (worldFrame(frame, position)) return frame.at(position);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {glm::vec3(nan), glm::vec3(nan), nan};
}

bool Collider::worldFrame(ShapeFrame& frame, glm::vec3& position) const {
    const glm::mat4& m = transform().localToWorld();
    // A scale or position gone bad must not come out as a plausible shape (a max() of a NaN
    // can look like a number), so the matrix is checked whole: times zero, every finite number
    // adds nothing and an infinite or NaN one makes the sum NaN, without a branch per number.
    const glm::vec4 zeros = m[0] * 0.0f + m[1] * 0.0f + m[2] * 0.0f + m[3] * 0.0f;
    if (zeros.x + zeros.y + zeros.z + zeros.w != 0.0f) return false;
    frame = frameIn(m);
    position = glm::vec3(m[3]);
    return true;
}

Body* Collider::attachedBody() const {
    for (const SceneObject* o = &object(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* b = dynamic_cast<Body*>(comp.get()); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

}  // namespace engine
