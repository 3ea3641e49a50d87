#pragma once
// Font: a TrueType font baked once into a glyph atlas on the CPU: one byte of coverage per
// pixel, rows top first, plus each glyph's box, advance and place in the atlas. The renderer
// uploads the atlas as a texture; labels scale the baked glyphs to their own size, so one
// atlas serves every size.
//
// The atlas holds printable ASCII and Latin-1; any other character shows as '?'.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class Font {
public:
    struct Glyph {
        // The glyph's box from the pen position on the baseline, in baked pixels, y up.
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
        // Its place in the atlas: top-left and bottom-right, as fractions of the atlas.
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{0.0f};
        float advance = 0.0f;
    };

    static constexpr float kBakeSize = 64.0f;

    // Reads and bakes a .ttf file; a missing or unreadable file throws AssetError naming it.
    static std::shared_ptr<const Font> load(const std::string& path);

    // The font of labels that name none; empty until the program sets one.
    static void setDefault(std::shared_ptr<const Font> font);
    static const std::shared_ptr<const Font>& getDefault();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Baked pixel height from the lowest descender to the highest ascender, and the font's
    // vertical metrics at that size (descent is negative, below the baseline).
    float bakeSize() const { return kBakeSize; }
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineGap() const { return lineGap_; }

    // The character the atlas shows for `c`: itself, or '?' when the atlas lacks it.
    static char32_t shownAs(char32_t c);
    const Glyph& glyph(char32_t c) const;
    // Extra advance between two characters, in baked pixels.
    float kerning(char32_t left, char32_t right) const;

    glm::ivec2 atlasSize() const { return atlasSize_; }
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }

private:
    struct Face;
    Font();

    std::unique_ptr<Face> face_;
    std::vector<std::uint8_t> atlas_;
    glm::ivec2 atlasSize_{0};
    std::vector<Glyph> glyphs_;  // indexed by code point, below kGlyphCount
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
};

}  // namespace engine
