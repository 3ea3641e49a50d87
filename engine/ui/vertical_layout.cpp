#include "engine/ui/vertical_layout.h"

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void VerticalLayout::arrange() {
    std::vector<RectTransform*> placed;
    float height = 0.0f;
    for (SceneObject* child : object().children()) {
        if (!child->activeSelf() || child->isDestroyed()) continue;
        RectTransform* r = child->getComponent<RectTransform>();
        if (!r) continue;
        height += (placed.empty() ? 0.0f : spacing) + r->sizeDelta.y;
        placed.push_back(r);
    }
    // From the top of the stack, which sits as far above the element's centre as its bottom
    // sits below it.
    float top = height * 0.5f;
    for (RectTransform* r : placed) {
        r->anchorMin = r->anchorMax = glm::vec2(0.5f);
        const glm::vec2 size = r->sizeDelta;
        r->anchoredPosition = {(r->pivot.x - 0.5f) * size.x, top - (1.0f - r->pivot.y) * size.y};
        top -= size.y + spacing;
    }
}

}  // namespace engine
