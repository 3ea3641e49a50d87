#include "engine/ui/vertical_layout.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
// The children that take room: active, not being destroyed, with a rectangle.
RectTransform* placed(SceneObject& child) {
    return child.activeSelf() && !child.isDestroyed() ? child.getComponent<RectTransform>() : nullptr;
}
}  // namespace

void VerticalLayout::arrange() {
    float height = 0.0f;
    bool first = true;
    for (SceneObject* child : object().children())
        if (const RectTransform* r = placed(*child)) {
            height += (first ? 0.0f : spacing) + r->sizeDelta.y;
            first = false;
        }
    // From the top of the stack, which sits as far above the element's centre as its bottom
    // sits below it.
    float top = height * 0.5f;
    for (SceneObject* child : object().children()) {
        RectTransform* r = placed(*child);
        if (!r) continue;
        r->anchorMin = r->anchorMax = glm::vec2(0.5f);
        const glm::vec2 size = r->sizeDelta;
        r->anchoredPosition = {(r->pivot.x - 0.5f) * size.x, top - (1.0f - r->pivot.y) * size.y};
        top -= size.y + spacing;
    }
}

}  // namespace engine
