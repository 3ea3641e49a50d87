#pragma once
// Button: raises onClick when a press on its element is released over it. A button that is
// not interactable ignores clicks (a choice already taken cannot be taken twice). The
// element needs a raycast-target graphic (its image) on the same object or below it.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    Event<> onClick;

    void handlePointerClick(const PointerEventData&) override;
};

}  // namespace engine
