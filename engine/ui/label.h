#pragma once
// Label: a text element. Its text may carry colour mark-up (see rich_text.h); runs without a
// colour tag take the label's colour, and tagged runs keep their own colour with the label's
// alpha applied on top, so fading a label fades all of it. The layout is redone only when
// the text, the font, the style or the rectangle's size changes; a colour change (a fade)
// costs no layout.
//
// A label is not a raycast target unless asked: text over a button or over the play area
// should not swallow the presses meant for what lies behind it.

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Font;

class Label : public Graphic {
public:
    Label() {
        raycastTarget = false;
        // Room for the one run of a plain text from the start, so that a label made in a pool
        // ahead of need (a damage number) takes its first text, mid-fight, without allocating.
        runs_.reserve(1);
    }

    std::shared_ptr<const Font> font;  // empty: Font::getDefault()
    TextStyle style;

    const std::string& text() const { return text_; }
    void setText(std::string text);

    // The text laid out in a box of `box` units (what the label draws in its rectangle).
    const std::vector<GlyphQuad>& glyphs(glm::vec2 box);
    // A glyph's colour as drawn.
    glm::vec4 colorOf(const GlyphQuad& g) const;

    void appendQuads(const ScreenRect& rect, UiDrawList& list) override;

private:
    const Font* currentFont() const;

    std::string text_;
    std::vector<TextRun> runs_;
    std::vector<GlyphQuad> glyphs_;
    // What the glyphs were laid out for.
    bool laidOut_ = false;
    const Font* laidFont_ = nullptr;
    TextStyle laidStyle_;
    glm::vec2 laidBox_{0.0f};
};

}  // namespace engine
