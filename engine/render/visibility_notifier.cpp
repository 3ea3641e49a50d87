/*
 * Turns the render world's repeated answers into notices sent only on a change. Unknown equals
 * neither answer, so resetting to it on enable and disable is what makes the next first look send
 * a notice.
 */
#include "engine/render/visibility_notifier.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/scene_object.h"
#include "engine/render/render_world.h"

namespace engine {

glm::vec3 VisibilityNotifier::worldCentre() const { return glm::vec3(transform().localToWorld() * glm::vec4(centre, 1.0f)); }

float VisibilityNotifier::worldRadius() const {
    const glm::mat4& m = transform().localToWorld();
    // The lengths of the matrix's first three columns are the axis scales: with 1, 3 and 2, a
    // radius of 0.5 becomes 1.5.
    const float scale = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    return radius * scale;
}

void VisibilityNotifier::onEnable() {
    state_ = State::Unknown;
    if (RenderWorld* w = RenderWorld::current()) w->notifiers_.add(*this, *w);
}

void VisibilityNotifier::onDisable() {
    if (world()) world()->notifiers_.remove(*this);
    state_ = State::Unknown;
}

void VisibilityNotifier::look(bool seen) {
    const State now = seen ? State::Seen : State::Unseen;
    if (state_ == now) return;
    // Stored before the notices go out, so a listener that asks isVisible() gets the new answer.
    state_ = now;
    SceneObject& o = object();
    // Index loop: a listener may add components; one that deactivates the object stops the
    // rest from hearing, as they are no longer active.
    for (std::size_t i = 0; i < o.components().size(); ++i) {
        Component& c = *o.components()[i];
        if (&c == this || !c.isActiveAndEnabled()) continue;
        if (seen) c.onBecameVisible();
        else c.onBecameInvisible();
    }
}

}  // namespace engine
