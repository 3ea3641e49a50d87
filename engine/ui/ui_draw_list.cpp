/*
 * Walks each root canvas depth first, letting an object's graphics append their quads before its
 * children's, so children cover their parents. Each rectangle is worked out from the one handed
 * down, not by climbing back up the hierarchy.
 */
#include "engine/ui/ui_draw_list.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {
void drawObject(const SceneObject& o, const ScreenRect& rect, UiDrawList& list) {
    // A scale of 0 hides the element and everything in it.
    if (!o.activeInHierarchy() || o.isDestroyed() || rect.scale.x == 0.0f || rect.scale.y == 0.0f) return;
    for (const auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) g->appendQuads(rect, list);
    for (const SceneObject* child : o.children()) {
        // A child without a rectangle passes its parent's on to its own children.
        const RectTransform* r = child->getComponent<RectTransform>();
        drawObject(*child, r ? r->place(rect) : rect, list);
    }
}
}  // namespace

void UiDrawList::build() {
    clear();
    for (const Canvas* canvas : Canvas::drawOrder())
        if (canvas->isRoot()) drawObject(canvas->object(), canvas->rootRect(), *this);
}

void UiDrawList::clear() {
    vertices_.clear();
    batches_.clear();
}

void UiDrawList::addQuad(std::string_view sprite, const Font* font, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin,
                         glm::vec2 uvMax, glm::vec4 color) {
    // Taken before the vertices are added, as the count derives from them: 8 vertices make this
    // quad 2.
    const auto quad = static_cast<std::uint32_t>(quadCount());
    // Only the last batch can grow, which preserves draw order: sprites A, B, A make three
    // batches.
    if (batches_.empty() || batches_.back().font != font || batches_.back().sprite != sprite)
        batches_.push_back({sprite, font, quad, 0});
    ++batches_.back().quadCount;
    vertices_.push_back({min, {uvMin.x, uvMax.y}, color});
    vertices_.push_back({{max.x, min.y}, uvMax, color});
    vertices_.push_back({max, {uvMax.x, uvMin.y}, color});
    vertices_.push_back({{min.x, max.y}, uvMin, color});
}

}  // namespace engine
