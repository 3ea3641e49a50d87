#pragma once
// Pointer handler: what a UI component implements to hear the event system's notices for a
// press on its element. A component derives from both Component and PointerHandler and
// overrides the notices it needs; the others do nothing.

#include <glm/vec2.hpp>

namespace engine {

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};       // where the pointer is, in screen pixels
    glm::vec2 pressPosition{0.0f};  // where it went down
    glm::vec2 delta{0.0f};          // movement since this pointer's previous notice
};

class PointerHandler {
public:
    virtual void handlePointerDown(const PointerEventData&) {}
    virtual void handlePointerUp(const PointerEventData&) {}
    virtual void handlePointerClick(const PointerEventData&) {}
    virtual void handleBeginDrag(const PointerEventData&) {}
    virtual void handleDrag(const PointerEventData&) {}
    virtual void handleEndDrag(const PointerEventData&) {}

protected:
    ~PointerHandler() = default;
};

}  // namespace engine
