#include "engine/ui/font.h"

#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "engine/assets/asset_error.h"

// The one place the TrueType reader is compiled.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {

namespace {
constexpr char32_t kGlyphCount = 256;
constexpr char32_t kMissing = U'?';
// Printable ASCII, then printable Latin-1.
constexpr struct {
    int first;
    int count;
} kRanges[] = {{32, 95}, {160, 96}};

std::shared_ptr<const Font>& defaultFont() {
    static std::shared_ptr<const Font> font;
    return font;
}
}  // namespace

struct Font::Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float scale = 1.0f;
};

Font::Font() : face_(std::make_unique<Face>()), glyphs_(kGlyphCount) {}
Font::~Font() = default;

std::shared_ptr<const Font> Font::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError(fmt::format("{}: cannot read the font file", path));
    std::shared_ptr<Font> font(new Font());
    Face& face = *font->face_;
    face.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = face.bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(face.bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face.info, face.bytes.data(), offset))
        throw AssetError(fmt::format("{}: not a TrueType font", path));
    face.scale = stbtt_ScaleForPixelHeight(&face.info, kBakeSize);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &lineGap);
    font->ascent_ = ascent * face.scale;
    font->descent_ = descent * face.scale;
    font->lineGap_ = lineGap * face.scale;

    // The smallest square-ish atlas that the glyphs fit in.
    std::vector<stbtt_packedchar> packed[std::size(kRanges)];
    for (int side = 256;; side *= 2) {
        if (side > 4096) throw AssetError(fmt::format("{}: glyphs do not fit in a font atlas", path));
        font->atlasSize_ = {side, side};
        font->atlas_.assign(static_cast<std::size_t>(side) * side, 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, font->atlas_.data(), side, side, 0, 1, nullptr))
            throw AssetError(fmt::format("{}: out of memory baking the font", path));
        stbtt_pack_range ranges[std::size(kRanges)];
        for (std::size_t r = 0; r < std::size(kRanges); ++r) {
            packed[r].assign(kRanges[r].count, {});
            ranges[r] = {};
            ranges[r].font_size = kBakeSize;
            ranges[r].first_unicode_codepoint_in_range = kRanges[r].first;
            ranges[r].num_chars = kRanges[r].count;
            ranges[r].chardata_for_range = packed[r].data();
        }
        const int ok = stbtt_PackFontRanges(&pack, face.bytes.data(), offset, ranges, static_cast<int>(std::size(kRanges)));
        stbtt_PackEnd(&pack);
        if (ok) break;
    }

    for (std::size_t r = 0; r < std::size(kRanges); ++r) {
        for (int i = 0; i < kRanges[r].count; ++i) {
            float x = 0.0f, y = 0.0f;
            stbtt_aligned_quad q;
            stbtt_GetPackedQuad(packed[r].data(), font->atlasSize_.x, font->atlasSize_.y, i, &x, &y, &q, 0);
            Glyph& g = font->glyphs_[static_cast<std::size_t>(kRanges[r].first + i)];
            g.min = {q.x0, -q.y1};
            g.max = {q.x1, -q.y0};
            g.uvMin = {q.s0, q.t0};
            g.uvMax = {q.s1, q.t1};
            g.advance = x;
        }
    }
    return font;
}

void Font::setDefault(std::shared_ptr<const Font> font) { defaultFont() = std::move(font); }
const std::shared_ptr<const Font>& Font::getDefault() { return defaultFont(); }

char32_t Font::shownAs(char32_t c) { return (c >= 32 && c < 127) || (c >= 160 && c < kGlyphCount) ? c : kMissing; }

const Font::Glyph& Font::glyph(char32_t c) const { return glyphs_[shownAs(c)]; }

float Font::kerning(char32_t left, char32_t right) const {
    return stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(left), static_cast<int>(right)) * face_->scale;
}

}  // namespace engine
