/*
 * Passes a click on to onClick's listeners while the button is interactable.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::handlePointerClick(const PointerEventData&) {
    if (interactable) onClick.raise();
}

}  // namespace engine
