#include "game/ui/damage_text_panel.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

void DamageTextPanel::onCreate() { rectT_ = object().getComponent<engine::RectTransform>(); }

void DamageTextPanel::onDestroy() {
    // Gone with its scene: the next scene's panel publishes itself again.
    if (rectT_ == object().getComponent<engine::RectTransform>()) rectT_ = nullptr;
}
