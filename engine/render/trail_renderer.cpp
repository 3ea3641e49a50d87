/*
 * Keeps a moving object's recent positions as a ring that ends just before head_. Each late update
 * drops expired points from the tail, then writes a new one if the object has moved far enough.
 * Enabling and disabling both empty the ring.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_world.h"

namespace engine {

float TrailRenderer::pointAge(int i) const {
    const double now = Engine::get().time().time();
    // Counts from the oldest point; adding kCapacity keeps the index from going negative: head_ 2,
    // count_ 5 and i 0 give slot 29.
    const double born = points_[(head_ + kCapacity - count_ + i) % kCapacity].born;
    return time > 0.0f ? std::clamp(static_cast<float>((now - born) / time), 0.0f, 1.0f) : 1.0f;
}

void TrailRenderer::onEnable() {
    clear();
    if (RenderWorld* w = RenderWorld::current()) w->trails_.add(*this, *w);
}

void TrailRenderer::onDisable() {
    clear();
    if (world()) world()->trails_.remove(*this);
}

void TrailRenderer::onLateUpdate() {
    const double now = Engine::get().time().time();
    // The oldest points are at the tail: drop those past their time.
    while (count_ > 0 && now - points_[(head_ + kCapacity - count_) % kCapacity].born >= time) --count_;
    const glm::vec3 at = transform().position();
    const bool moved = count_ == 0 ||
                       glm::distance(at, points_[(head_ + kCapacity - 1) % kCapacity].position) >= minVertexDistance;
    if (!moved) return;
    points_[head_] = {at, now};
    head_ = (head_ + 1) % kCapacity;
    count_ = std::min(count_ + 1, kCapacity);
}

}  // namespace engine
