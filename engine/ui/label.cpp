#include "engine/ui/label.h"

#include "engine/core/log.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

void Label::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    if (text_.find('<') == std::string::npos) {
        // Plain text (every damage number): one run, kept in place, so a label that changes
        // its text every hit allocates nothing once it has held a text that long.
        runs_.resize(text_.empty() ? 0 : 1);
        if (!text_.empty()) {
            runs_[0].text.assign(text_);
            runs_[0].color.reset();
        }
    } else {
        runs_ = parseRichText(text_);
    }
    laidOut_ = false;
}

const Font* Label::currentFont() const { return font ? font.get() : Font::getDefault().get(); }

const std::vector<GlyphQuad>& Label::glyphs(glm::vec2 box) {
    const Font* f = currentFont();
    if (laidOut_ && laidFont_ == f && laidBox_ == box && laidStyle_ == style) return glyphs_;
    laidOut_ = true;
    laidFont_ = f;
    laidStyle_ = style;
    laidBox_ = box;
    if (f) {
        layoutText(*f, runs_, style, box, glyphs_);
    } else {
        glyphs_.clear();
        static bool told = false;  // once per run: a missing font is a set-up fault, not a per-label one
        if (!told && !runs_.empty()) log::warn("ui: no font set, labels show no text");
        told = told || !runs_.empty();
    }
    return glyphs_;
}

glm::vec4 Label::colorOf(const GlyphQuad& g) const {
    if (!g.color) return color;
    return {g.color->r, g.color->g, g.color->b, g.color->a * color.a};
}

void Label::appendQuads(const ScreenRect& rect, UiDrawList& list) {
    const Font* f = currentFont();
    for (const GlyphQuad& g : glyphs(rect.size)) {
        const glm::vec4 c = colorOf(g);
        if (c.a > 0.0f) list.addQuad({}, f, rect.toScreen(g.min), rect.toScreen(g.max), g.uvMin, g.uvMax, c);
    }
}

}  // namespace engine
