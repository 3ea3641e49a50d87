#include "engine/ui/image.h"

#include <algorithm>

#include "engine/ui/ui_draw_list.h"

namespace engine {

void Image::setFillAmount(float amount) { fillAmount_ = amount > 0.0f ? std::min(amount, 1.0f) : 0.0f; }

void Image::appendQuads(const ScreenRect& rect, UiDrawList& list) {
    if (color.a <= 0.0f) return;
    // The shown part, as a share of the rectangle from its bottom-left corner; texture
    // coordinates run top-down, so the bottom of the picture is v = 1.
    glm::vec2 part(1.0f);
    if (fillMethod == FillMethod::Horizontal) part.x = fillAmount_;
    if (fillMethod == FillMethod::Vertical) part.y = fillAmount_;
    if (part.x <= 0.0f || part.y <= 0.0f) return;
    list.addQuad(sprite, nullptr, rect.toScreen(glm::vec2(0.0f)), rect.toScreen(rect.size * part),
                 glm::vec2(0.0f, 1.0f - part.y), glm::vec2(part.x, 1.0f), color);
}

}  // namespace engine
