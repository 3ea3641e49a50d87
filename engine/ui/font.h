#pragma once
// Font: a TrueType or OpenType font read through FreeType and baked once into a glyph atlas on
// the CPU: one byte of coverage per pixel, rows top first, plus each glyph's box, advance and
// place in the atlas. The renderer uploads the atlas as a texture; labels scale the baked
// glyphs to their own size, so one atlas serves every size.
//
// The atlas holds what the font has of printable ASCII, Latin-1 and a few symbol blocks
// (punctuation, arrows, mathematical operators, geometric shapes, symbols, dingbats); any
// other character shows as '?'. A font file is something a player can swap, so a damaged one,
// or one too large to be a font, is refused with an AssetError naming it, never a crash.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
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
    // DejaVu Sans, with more glyphs than the game will ever show, is 740 KB.
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{32} << 20;

    // Reads and bakes a font file; a missing, damaged or oversized file throws AssetError
    // naming it. The size is checked before the file is read.
    static std::shared_ptr<const Font> load(const std::string& path);
    // Bakes a font from bytes already in memory; `name` stands for the file in error messages.
    // Safe on any bytes: whatever is not a font FreeType can read throws AssetError.
    static std::shared_ptr<const Font> fromBytes(std::span<const std::uint8_t> bytes, const std::string& name);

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
    char32_t shownAs(char32_t c) const;
    const Glyph& glyph(char32_t c) const;
    // Extra advance between two characters as shown, in baked pixels.
    float kerning(char32_t left, char32_t right) const;

    glm::ivec2 atlasSize() const { return atlasSize_; }
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }

private:
    struct Face;
    struct Mapped {
        char32_t c;
        std::uint32_t slot;
    };
    static constexpr std::uint32_t kNoSlot = UINT32_MAX;
    Font();
    // The steps of fromBytes: FreeType's face at the bake size and the vertical metrics; the
    // characters of the baked ranges the font has (the first of each glyph, to name it in an
    // error); the glyphs drawn and packed into the atlas.
    void openFace(std::span<const std::uint8_t> bytes, const std::string& name);
    std::vector<char32_t> mapCharacters();
    void bake(const std::vector<char32_t>& firstChars, const std::string& name);
    // The baked glyph of `c`, or kNoSlot when the font lacks it.
    std::uint32_t find(char32_t c) const;
    // The baked glyph that shows `c`: its own, or the '?' one.
    std::uint32_t slotOf(char32_t c) const;

    std::unique_ptr<Face> face_;
    std::vector<std::uint8_t> atlas_;
    glm::ivec2 atlasSize_{0};
    // One baked glyph per distinct glyph of the font, with its FreeType index for kerning.
    std::vector<Glyph> glyphs_;
    std::vector<std::uint32_t> glyphIndex_;
    // Code point to baked glyph. Layout asks once or twice per character: a flat table for
    // the common characters, a sorted array searched by halves for the symbols.
    std::array<std::uint32_t, 256> latin_{};
    std::vector<Mapped> beyond_;
    std::uint32_t missingSlot_ = kNoSlot;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
};

}  // namespace engine
