#pragma once
// Text layout: coloured runs of text placed as glyph quads in a box, line by line. Lines
// break at '\n', and with wrapping on also before a word that would cross the box's right
// edge (a word wider than the box breaks between characters). Each line is aligned
// horizontally, the block of lines vertically. Text that does not fit is still laid out past
// the box (it overflows rather than vanishing).
//
// Units: the box's own units, origin at its bottom-left corner, y up. The font size is the
// height from the lowest descender to the highest ascender in those units.

#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/rich_text.h"

namespace engine {

class Font;

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextStyle {
    float fontSize = 36.0f;
    HorizontalAlign horizontal = HorizontalAlign::Center;
    VerticalAlign vertical = VerticalAlign::Middle;
    bool wrap = true;

    bool operator==(const TextStyle&) const = default;
};

struct GlyphQuad {
    glm::vec2 min;
    glm::vec2 max;
    glm::vec2 uvMin;  // atlas top-left
    glm::vec2 uvMax;  // atlas bottom-right
    std::optional<glm::vec4> color;  // the run's colour; none: the label's own
};

// Replaces `out` with the glyphs of `runs` in a box of `box` units. Characters without a
// visible shape (spaces) produce no quad.
void layoutText(const Font& font, const std::vector<TextRun>& runs, const TextStyle& style, glm::vec2 box,
                std::vector<GlyphQuad>& out);

}  // namespace engine
