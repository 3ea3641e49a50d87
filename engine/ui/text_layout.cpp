/*
 * Decodes the runs into one flat list of code points, breaks that list into lines, then walks each
 * line with a pen to emit quads. Each code point remembers its run, which lets words, wrapping and
 * kerning cross colour changes as if the text were one string. Breaking and drawing both take
 * their distances from Measure, so a line is drawn as wide as it was measured.
 */
#include "engine/ui/text_layout.h"

#include <cmath>

#include "engine/ui/font.h"

namespace engine {

namespace {
struct Char {
    char32_t c;
    std::size_t run;
};

// UTF-8 to code points; a malformed sequence becomes one U+FFFD and decoding goes on.
void decode(const std::string& s, std::size_t run, std::vector<Char>& out) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        char32_t c = b;
        bool ok = true;
        // The lead byte tells how many bytes follow and holds the top bits; each following byte
        // adds six. C3 A9 gives 3, then 3 * 64 + 41 = 233, which is U+00E9.
        if ((b & 0xE0u) == 0xC0u) extra = 1, c = b & 0x1Fu;
        else if ((b & 0xF0u) == 0xE0u) extra = 2, c = b & 0x0Fu;
        else if ((b & 0xF8u) == 0xF0u) extra = 3, c = b & 0x07u;
        else ok = b < 0x80u;
        // Checked before the loop below, which would otherwise read past the end when the text
        // stops inside a sequence.
        ok = ok && i + extra < s.size();
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + k]);
            ok = (cont & 0xC0u) == 0x80u;
            c = (c << 6) | (cont & 0x3Fu);
        }
        out.push_back({ok ? c : U'\uFFFD', run});
        // A bad sequence skips one byte only, so a good character behind it survives: C3 41
        // becomes U+FFFD and then 'A'.
        i += ok ? extra + 1 : 1;
    }
}

// A half-open range of character indices. The newline or space a line breaks at belongs to neither
// line.
struct Line {
    std::size_t begin;
    std::size_t end;
};

// Keeps references to the font and the characters, so both must outlive it, and the characters
// must be decoded before it is asked for anything.
class Measure {
public:
    Measure(const Font& font, const std::vector<Char>& chars, float scale) : font_(font), chars_(chars), scale_(scale) {}

    // The kerning before character i, which follows character i - 1 unless it starts the line.
    float kern(std::size_t i, std::size_t lineBegin) const {
        if (i == lineBegin) return 0.0f;
        return font_.kerning(chars_[i - 1].c, chars_[i].c) * scale_;
    }
    float advance(std::size_t i) const { return font_.glyph(chars_[i].c).advance * scale_; }
    // How far right of its pen position character i's shape reaches.
    float ink(std::size_t i) const { return font_.glyph(chars_[i].c).max.x * scale_; }
    float step(std::size_t i, std::size_t lineBegin) const { return kern(i, lineBegin) + advance(i); }
    float width(std::size_t begin, std::size_t end) const {
        while (end > begin && chars_[end - 1].c == U' ') --end;  // trailing spaces take no room
        float w = 0.0f;
        for (std::size_t i = begin; i < end; ++i) w += step(i, begin);
        return w;
    }

private:
    const Font& font_;
    const std::vector<Char>& chars_;
    float scale_;
};

// Fills each line greedily and returns at least one, even for empty text, which the block height
// in layoutText relies on. If every character is 10 wide and the box 25, "ab cd" first crosses the
// edge at 'c' and breaks at the space into "ab" and "cd".
std::vector<Line> breakLines(const std::vector<Char>& chars, const Measure& m, bool wrap, float boxWidth) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    std::size_t space = SIZE_MAX;  // last space on this line: where it may break
    float x = 0.0f;                // pen at character i, from the line's start
    for (std::size_t i = 0; i <= chars.size(); ++i) {
        if (i == chars.size() || chars[i].c == U'\n') {
            lines.push_back({begin, i});
            begin = i + 1;
            space = SIZE_MAX;
            x = 0.0f;
            continue;
        }
        if (chars[i].c == U' ') {
            space = i;
            x += m.step(i, begin);
            continue;
        }
        x += m.step(i, begin);
        // A word fits while its last shape stays inside; the space after a glyph may hang out.
        while (wrap && i > begin && x - m.advance(i) + m.ink(i) > boxWidth) {
            // Without a space to break at, the line ends before character i. The loop then checks
            // again, since the part carried over may still be too wide; it stops once i stands
            // alone on its line.
            if (space != SIZE_MAX) {
                lines.push_back({begin, space});
                begin = space + 1;
                space = SIZE_MAX;
            } else {
                lines.push_back({begin, i});
                begin = i;
            }
            // Measured afresh rather than subtracted, because the character that now starts the
            // line loses its kerning.
            x = m.width(begin, i + 1);
        }
    }
    return lines;
}
}  // namespace

void layoutText(const Font& font, const std::vector<TextRun>& runs, const TextStyle& style, glm::vec2 box,
                std::vector<GlyphQuad>& out) {
    out.clear();
    // Written as a negation so that NaN is turned away too.
    if (!(style.fontSize > 0.0f) || !std::isfinite(style.fontSize)) return;
    const float scale = style.fontSize / font.bakeSize();
    std::vector<Char> chars;
    for (std::size_t r = 0; r < runs.size(); ++r) decode(runs[r].text, r, chars);
    const Measure measure(font, chars, scale);
    const std::vector<Line> lines = breakLines(chars, measure, style.wrap, box.x);

    const float ascent = font.ascent() * scale;
    const float lineHeight = (font.ascent() - font.descent() + font.lineGap()) * scale;
    // Line gaps count between lines, not below the last. With a scaled ascent of 30, descent of
    // -10 and no gap, two lines are 80 high; centred in a box of 100 the block's top is at 90 and
    // the baselines are at 60 and 20.
    const float blockHeight = (font.ascent() - font.descent()) * scale + lineHeight * static_cast<float>(lines.size() - 1);
    const float blockTop = style.vertical == VerticalAlign::Top      ? box.y
                           : style.vertical == VerticalAlign::Bottom ? blockHeight
                                                                     : (box.y + blockHeight) * 0.5f;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        const float width = measure.width(line.begin, line.end);
        // Negative when a centred or right-aligned line is wider than the box: 120 in 100 starts
        // at -10 when centred, overflowing equally on both sides.
        float pen = style.horizontal == HorizontalAlign::Left    ? 0.0f
                    : style.horizontal == HorizontalAlign::Right ? box.x - width
                                                                 : (box.x - width) * 0.5f;
        const float baseline = blockTop - ascent - lineHeight * static_cast<float>(l);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            // Kerning shifts the glyph itself, so it comes before the quad; the advance comes
            // after it, even for a character that draws nothing.
            pen += measure.kern(i, line.begin);
            const Font::Glyph& g = font.glyph(chars[i].c);
            if (g.max.x > g.min.x && g.max.y > g.min.y) {
                const glm::vec2 at(pen, baseline);
                out.push_back({at + g.min * scale, at + g.max * scale, g.uvMin, g.uvMax, runs[chars[i].run].color});
            }
            pen += measure.advance(i);
        }
    }
}

}  // namespace engine
