/*
 * Turns the target's world point into a pixel and moves the element there through its
 * RectTransform, whose current position is all that a glide carries from frame to frame.
 */
#include "engine/ui/world_anchor.h"

#include <algorithm>
#include <optional>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void WorldAnchor::onLateUpdate() {
    RectTransform* rect = object().getComponent<RectTransform>();
    const Canvas* canvas = object().getComponentInParent<Canvas>();
    if (!rect || !target || !canvas || !canvas->worldToScreen) return;
    const std::optional<glm::vec3> projected = canvas->worldToScreen(target->transform().position() + worldOffset);
    if (!projected) return;
    const glm::vec2 to(*projected);
    if (followRate <= 0.0f) {
        rect->setScreenPosition(to);
        return;
    }
    const glm::vec2 from = rect->screenPosition();
    // At a rate of 5 and a frame of 0.02 s the share is 0.1, so 100 pixels shrink to 90. The clamp
    // keeps a long frame from overshooting.
    const float share = std::clamp(followRate * Engine::get().time().deltaTime(), 0.0f, 1.0f);
    rect->setScreenPosition(from + (to - from) * share);
}

}  // namespace engine
