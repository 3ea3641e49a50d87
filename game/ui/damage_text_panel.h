#pragma once
// DamageTextPanel: the canvas element the damage numbers are pooled under; it publishes itself
// for DamageText while it exists, and moves every live number once a frame, in its update.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class RectTransform;
}

class DamageText;

class DamageTextPanel : public engine::Component {
public:
    // The panel's rectangle, or nullptr while no panel exists.
    static engine::RectTransform* rectT() { return current_ ? current_->rectT_ : nullptr; }
    // The player's damage-number setting: off, hits show no numbers. Outlives scenes.
    inline static bool numbersShown = true;

    // Moves a number just shown, from the next frame on, until it is back in the pool. A number
    // is followed once however often it is shown.
    static void Follow(DamageText& number);

protected:
    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    inline static DamageTextPanel* current_ = nullptr;
    engine::RectTransform* rectT_ = nullptr;
    std::vector<engine::Ref<DamageText>> live_;
};
