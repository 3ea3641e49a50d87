#include "engine/ui/font.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unordered_map>

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "engine/assets/asset_error.h"
#include "engine/ui/font_file_check.h"

// The one place the rectangle packer is compiled.
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>

namespace engine {

namespace {
// What the atlas holds, in ascending order: the lookup past Latin-1 is built in this order and
// searched by halves. Printable ASCII and Latin-1 for words and names; the symbol blocks for
// the HUD, menus and help screens (dashes, quotes, arrows, stars, check marks, shapes).
constexpr struct {
    char32_t first;
    char32_t last;
} kRanges[] = {
    {0x0020, 0x007E},  // printable ASCII
    {0x00A0, 0x00FF},  // printable Latin-1
    {0x2000, 0x206F},  // General Punctuation
    {0x2190, 0x21FF},  // Arrows
    {0x2200, 0x22FF},  // Mathematical Operators
    {0x25A0, 0x25FF},  // Geometric Shapes
    {0x2600, 0x26FF},  // Miscellaneous Symbols
    {0x2700, 0x27BF},  // Dingbats
};
constexpr char32_t kMissing = U'?';
constexpr std::size_t kLatinEnd = 256;

// Empty texels right of and below each glyph, so filtering never bleeds a neighbour in.
constexpr int kPadding = 1;
constexpr int kMinAtlasSide = 256;
constexpr int kMaxAtlasSide = 4096;
// No glyph of a sane font reaches this far from its pen at the baked size. Without a bound a
// damaged outline asks FreeType for a bitmap of up to 65535 x 65535 bytes.
constexpr long kMaxGlyphReach = 4 * static_cast<long>(Font::kBakeSize);

// FreeType is built here without its error strings; its error list gives them back.
const char* describe(FT_Error error) {
#undef FTERRORS_H_
#define FT_ERROR_START_LIST switch (FT_ERROR_BASE(error)) {
#define FT_ERRORDEF(e, v, s) \
    case v:                  \
        return s;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
    return "unknown error";
}

AssetError unreadable(const std::string& name, const std::string& why) {
    return AssetError(fmt::format("{}: not a font FreeType can read ({})", name, why));
}

AssetError badGlyph(const std::string& name, char32_t c, const std::string& why) {
    return AssetError(fmt::format("{}: the glyph of U+{:04X} {}", name, static_cast<std::uint32_t>(c), why));
}

AssetError tooLarge(const std::string& name, std::uintmax_t bytes) {
    return AssetError(fmt::format("{}: {:.1f} MiB is too large for a font file (at most {} MiB)", name,
                                  static_cast<double>(bytes) / (1 << 20), Font::kMaxFileBytes >> 20));
}

AssetError noRoom(const std::string& name) {
    return AssetError(fmt::format("{}: its glyphs do not fit in a {}x{} font atlas", name, kMaxAtlasSide, kMaxAtlasSide));
}

// The smallest atlas, square or twice as wide as high, that all rectangles fit in; each
// rectangle's place is written into it.
glm::ivec2 packAtlas(std::vector<stbrp_rect>& rects, std::int64_t area, const std::string& name) {
    if (rects.empty()) return glm::ivec2(kMinAtlasSide);  // all blank: the packer must not sort nothing
    std::vector<stbrp_node> nodes;
    for (glm::ivec2 size{kMinAtlasSide}; size.x <= kMaxAtlasSide;) {
        if (static_cast<std::int64_t>(size.x) * size.y >= area) {
            nodes.resize(static_cast<std::size_t>(size.x));
            stbrp_context packer;
            stbrp_init_target(&packer, size.x, size.y, nodes.data(), size.x);
            if (stbrp_pack_rects(&packer, rects.data(), static_cast<int>(rects.size()))) return size;
        }
        if (size.x == size.y) size.x *= 2;
        else size.y *= 2;
    }
    throw noRoom(name);
}

std::shared_ptr<const Font>& defaultFont() {
    static std::shared_ptr<const Font> font;
    return font;
}
}  // namespace

struct Font::Face {
    FT_Library library = nullptr;
    std::vector<std::uint8_t> bytes;  // FreeType reads the face from them as long as it lives
    FT_Face face = nullptr;
    float scale = 0.0f;  // font units to baked pixels, across and up alike

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

Font::Font() : face_(std::make_unique<Face>()) { latin_.fill(kNoSlot); }
Font::~Font() = default;

std::shared_ptr<const Font> Font::load(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw AssetError(fmt::format("{}: cannot read the font file ({})", path, ec.message()));
    if (size > kMaxFileBytes) throw tooLarge(path, size);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in || static_cast<std::uintmax_t>(in.gcount()) != size)
        throw AssetError(fmt::format("{}: cannot read the font file", path));
    return fromBytes(bytes, path);
}

std::shared_ptr<const Font> Font::fromBytes(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (bytes.size() > kMaxFileBytes) throw tooLarge(name, bytes.size());
    checkFontFile(bytes, name);
    std::shared_ptr<Font> font(new Font());
    font->openFace(bytes, name);
    const std::vector<char32_t> firstChars = font->mapCharacters();
    font->bake(firstChars, name);
    return font;
}

void Font::openFace(std::span<const std::uint8_t> bytes, const std::string& name) {
    Face& f = *face_;
    f.bytes.assign(bytes.begin(), bytes.end());
    if (const FT_Error e = FT_Init_FreeType(&f.library))
        throw AssetError(fmt::format("{}: FreeType did not start ({})", name, describe(e)));
    if (const FT_Error e = FT_New_Memory_Face(f.library, f.bytes.data(), static_cast<FT_Long>(f.bytes.size()), 0, &f.face))
        throw unreadable(name, describe(e));
    const FT_Face face = f.face;
    if (!FT_IS_SCALABLE(face)) throw unreadable(name, "it has no outlines");
    if (!face->charmap || face->charmap->encoding != FT_ENCODING_UNICODE) throw unreadable(name, "it has no Unicode map");
    if (face->ascender <= face->descender) throw unreadable(name, "its ascender is not above its descender");
    // As tall as the bake size from the lowest descender to the highest ascender, the way
    // layout measures a font size.
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, static_cast<FT_Long>(kBakeSize * 64), 0, 0};
    if (const FT_Error e = FT_Request_Size(face, &request)) throw unreadable(name, describe(e));
    // The scale FreeType draws the outlines at (a TrueType font may round it to whole pixels
    // per em), so metrics, kerning and shapes agree.
    f.scale = static_cast<float>(face->size->metrics.y_scale) / 65536.0f / 64.0f;
    ascent_ = static_cast<float>(face->ascender) * f.scale;
    descent_ = static_cast<float>(face->descender) * f.scale;
    lineGap_ = static_cast<float>(face->height - (face->ascender - face->descender)) * f.scale;
}

std::vector<char32_t> Font::mapCharacters() {
    // One baked glyph per glyph of the font, however many characters map to it.
    std::unordered_map<FT_UInt, std::uint32_t> slotOfIndex;
    std::vector<char32_t> firstChars;
    for (const auto& range : kRanges) {
        for (char32_t c = range.first; c <= range.last; ++c) {
            const FT_UInt index = FT_Get_Char_Index(face_->face, c);
            // The font's own missing-glyph box stands in for a '?' the font lacks.
            if (index == 0 && c != kMissing) continue;
            const auto [at, isNew] = slotOfIndex.try_emplace(index, static_cast<std::uint32_t>(glyphIndex_.size()));
            if (isNew) {
                glyphIndex_.push_back(index);
                firstChars.push_back(c);
            }
            if (c < kLatinEnd) latin_[c] = at->second;
            else beyond_.push_back({c, at->second});
        }
    }
    missingSlot_ = latin_[kMissing];
    return firstChars;
}

void Font::bake(const std::vector<char32_t>& firstChars, const std::string& name) {
    // Draw each glyph and keep its coverage in one buffer, then pack them all at once.
    const FT_Face face = face_->face;
    const std::size_t count = glyphIndex_.size();
    glyphs_.resize(count);
    std::vector<std::uint8_t> ink;
    std::vector<std::size_t> inkAt(count);
    std::vector<stbrp_rect> rects;
    std::int64_t area = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto fault = [&](const std::string& why) { return badGlyph(name, firstChars[i], why); };
        if (const FT_Error e = FT_Load_Glyph(face, glyphIndex_[i], FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
            throw fault(fmt::format("does not load ({})", describe(e)));
        const FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) throw fault("is not an outline");
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        constexpr long reach = kMaxGlyphReach * 64;
        if (box.xMin < -reach || box.yMin < -reach || box.xMax > reach || box.yMax > reach)
            throw fault("reaches too far from its pen");
        if (const FT_Error e = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL))
            throw fault(fmt::format("does not render ({})", describe(e)));
        const FT_Bitmap& bitmap = slot->bitmap;
        const int w = static_cast<int>(bitmap.width);
        const int h = static_cast<int>(bitmap.rows);
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch < w) throw fault("renders to an unexpected bitmap");
        Glyph& g = glyphs_[i];
        g.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
        if (w == 0 || h == 0) continue;  // a space: an advance, no shape
        area += static_cast<std::int64_t>(w + kPadding) * (h + kPadding);
        if (area > static_cast<std::int64_t>(kMaxAtlasSide) * kMaxAtlasSide) throw noRoom(name);
        g.min = {static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top - h)};
        g.max = {static_cast<float>(slot->bitmap_left + w), static_cast<float>(slot->bitmap_top)};
        inkAt[i] = ink.size();
        for (int row = 0; row < h; ++row) {
            const std::uint8_t* from = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            ink.insert(ink.end(), from, from + w);
        }
        rects.push_back({static_cast<int>(i), w + kPadding, h + kPadding, 0, 0, 0});
    }

    atlasSize_ = packAtlas(rects, area, name);
    atlas_.assign(static_cast<std::size_t>(atlasSize_.x) * static_cast<std::size_t>(atlasSize_.y), 0);
    for (const stbrp_rect& r : rects) {
        const auto i = static_cast<std::size_t>(r.id);
        const int w = r.w - kPadding;
        const int h = r.h - kPadding;
        for (int row = 0; row < h; ++row)
            std::copy_n(ink.begin() + static_cast<std::ptrdiff_t>(inkAt[i] + static_cast<std::size_t>(row * w)), w,
                        atlas_.begin() + static_cast<std::ptrdiff_t>(r.y + row) * atlasSize_.x + r.x);
        glyphs_[i].uvMin = glm::vec2(r.x, r.y) / glm::vec2(atlasSize_);
        glyphs_[i].uvMax = glm::vec2(r.x + w, r.y + h) / glm::vec2(atlasSize_);
    }
}

void Font::setDefault(std::shared_ptr<const Font> font) { defaultFont() = std::move(font); }
const std::shared_ptr<const Font>& Font::getDefault() { return defaultFont(); }

std::uint32_t Font::find(char32_t c) const {
    if (c < kLatinEnd) return latin_[c];
    const auto at = std::lower_bound(beyond_.begin(), beyond_.end(), c, [](const Mapped& m, char32_t v) { return m.c < v; });
    return at != beyond_.end() && at->c == c ? at->slot : kNoSlot;
}

std::uint32_t Font::slotOf(char32_t c) const {
    const std::uint32_t slot = find(c);
    return slot != kNoSlot ? slot : missingSlot_;
}

char32_t Font::shownAs(char32_t c) const { return find(c) != kNoSlot ? c : kMissing; }

const Font::Glyph& Font::glyph(char32_t c) const { return glyphs_[slotOf(c)]; }

float Font::kerning(char32_t left, char32_t right) const {
    if (!FT_HAS_KERNING(face_->face)) return 0.0f;
    FT_Vector kern{0, 0};
    if (FT_Get_Kerning(face_->face, glyphIndex_[slotOf(left)], glyphIndex_[slotOf(right)], FT_KERNING_UNSCALED, &kern))
        return 0.0f;
    return static_cast<float>(kern.x) * face_->scale;
}

}  // namespace engine
