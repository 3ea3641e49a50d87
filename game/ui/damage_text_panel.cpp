#include "game/ui/damage_text_panel.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/damage_text.h"

void DamageTextPanel::onCreate() {
    current_ = this;
    rectT_ = object().getComponent<engine::RectTransform>();
}

void DamageTextPanel::Follow(DamageText& number) {
    if (current_) current_->live_.emplace_back(number);
}

void DamageTextPanel::onUpdate() {
    // One pass over the live numbers instead of a routine or two for each: a crowd's hits keep
    // hundreds of them in flight.
    const engine::Time& time = engine::Engine::get().time();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < live_.size(); ++i)
        if (DamageText* number = live_[i].get(); number && number->Advance(time)) live_[kept++] = live_[i];
    live_.resize(kept);
}

void DamageTextPanel::onDestroy() {
    // Gone with its scene: the next scene's panel publishes itself again.
    if (current_ == this) current_ = nullptr;
}
