#pragma once
// Image: a picture (by sprite name: a built-in one of sprite_mask.h, or none for a plain
// rectangle) tinted by its colour. A filled image shows only the share of its picture given by
// its fill amount, growing from the left (horizontal) or from the bottom (vertical): the bars
// of health, experience and chapter progress. The fill amount is kept within [0, 1], so an
// overfull ratio shows a full bar and an empty or negative one shows nothing.

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class FillMethod { None, Horizontal, Vertical };

    std::string sprite;
    FillMethod fillMethod = FillMethod::None;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);  // not a number counts as 0

    void appendQuads(const ScreenRect& rect, UiDrawList& list) override;

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
