#include "engine/ui/rect_transform.h"

namespace engine {

glm::vec2 RectTransform::size(const glm::vec2& parentSize) const { return (anchorMax - anchorMin) * parentSize + sizeDelta; }

}  // namespace engine
