#pragma once
// DamageTextPanel: the canvas element the damage numbers are pooled under; it publishes itself
// for DamageText while it exists.

#include "engine/core/component.h"

namespace engine {
class RectTransform;
}

class DamageTextPanel : public engine::Component {
public:
    // The panel's rectangle, or nullptr while no panel exists.
    static engine::RectTransform* rectT() { return rectT_; }
    // The player's damage-number setting: off, hits show no numbers. Outlives scenes.
    inline static bool numbersShown = true;

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    inline static engine::RectTransform* rectT_ = nullptr;
};
