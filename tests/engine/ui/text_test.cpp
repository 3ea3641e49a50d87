/*
 * Follows text from markup to coloured glyph quads. Markup is parsed into runs, a font supplies
 * glyphs from a baked atlas, the layout turns runs, style and box into quads, and a label resolves
 * the final colour of a quad. Separate tests feed the font loader damaged and oversized files and
 * expect an AssetError. Most expectations rest on properties of DejaVu Sans, read from the path in
 * the fixture header, so another font there would break them.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_error.h"
#include "engine/ui/font.h"
#include "engine/ui/label.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::TextRun;
using glm::vec2;
using glm::vec4;

// Compared exactly, without a tolerance, so the parser has to yield precisely 0 and 1 for the
// channel bytes 00 and FF.
const vec4 kRed{1, 0, 0, 1};
const vec4 kGreen{0, 1, 0, 1};
const vec4 kBlue{0, 0, 1, 1};
const vec4 kYellow{1, 1, 0, 1};

// Colours nest like a stack: closing blue inside red brings red back, and a closing tag with
// nothing open is shown as text. That is why </color> after the unreadable <color=notacolor> stays
// visible too. Neighbouring runs of the same colour are joined, so an empty red pair between a and
// b leaves the single run "ab". An alpha byte of 80 hex is 128 / 255.
TEST(UiRichText, SplitsMarkupIntoColouredRunsAndShowsWhatItCannotReadAsWritten) {
    const struct {
        const char* markup;
        std::vector<TextRun> runs;
    } cases[] = {
        {"", {}},
        {"plain text", {{"plain text", std::nullopt}}},
        {"a <color=#FF0000>red</color> b", {{"a ", std::nullopt}, {"red", kRed}, {" b", std::nullopt}}},
        {"<color=#00ff0080>half</color>", {{"half", vec4(0, 1, 0, 128.0f / 255.0f)}}},
        {"<color=green>Lvl 3</color>", {{"Lvl 3", kGreen}}},
        {"<COLOR=Yellow>y</Color>", {{"y", kYellow}}},
        {"<color=red>r<color=blue>b</color>r</color>n",
         {{"r", kRed}, {"b", kBlue}, {"r", kRed}, {"n", std::nullopt}}},
        {"<color=red>left open to the end", {{"left open to the end", kRed}}},
        {"a<color=red></color>b", {{"ab", std::nullopt}}},
        // Plain text: what is not a colour tag, or not a whole one.
        {"<color=#12345>x", {{"<color=#12345>x", std::nullopt}}},
        {"<color=#GG0000>x", {{"<color=#GG0000>x", std::nullopt}}},
        {"<color=>x", {{"<color=>x", std::nullopt}}},
        {"<color=notacolor>x</color>", {{"<color=notacolor>x</color>", std::nullopt}}},
        {"</color>x", {{"</color>x", std::nullopt}}},
        {"<b>bold</b>", {{"<b>bold</b>", std::nullopt}}},
        {"<color=red", {{"<color=red", std::nullopt}}},
        {"a < b > c", {{"a < b > c", std::nullopt}}},
        {"<color=red>r</color></color>", {{"r", kRed}, {"</color>", std::nullopt}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(engine::parseRichText(c.markup), c.runs);
    }
}

// The names stand for full-strength channels, so green is (0, 1, 0) and not the darker green of
// CSS. Both spellings of grey must give the same value.
TEST(UiRichText, KnowsTheCommonColourNames) {
    const struct {
        const char* name;
        vec4 color;
    } cases[] = {
        {"red", kRed},          {"green", kGreen},       {"blue", kBlue},    {"yellow", kYellow},
        {"white", vec4(1)},     {"black", {0, 0, 0, 1}}, {"cyan", {0, 1, 1, 1}}, {"magenta", {1, 0, 1, 1}},
        {"orange", {1, 128.0f / 255, 0, 1}}, {"grey", {128.0f / 255, 128.0f / 255, 128.0f / 255, 1}},
        {"gray", {128.0f / 255, 128.0f / 255, 128.0f / 255, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::parseColor(c.name), c.color) << c.name;
}

class UiText : public ::testing::Test {
protected:
    // Loaded on first use and then shared by the tests of this fixture, which avoids parsing and
    // baking the font again for each of them. It is const, so no test can alter it for the next.
    static std::shared_ptr<const engine::Font> font() {
        static const std::shared_ptr<const engine::Font> f = engine::Font::load(uitest::kFontPath);
        return f;
    }
    // Runs the parser and the layout together, as a label's text would need, and returns the quads
    // in a fresh vector. Quads outside colour tags carry no colour of their own.
    std::vector<engine::GlyphQuad> layout(const std::string& markup, engine::TextStyle style, vec2 box) {
        std::vector<engine::GlyphQuad> out;
        engine::layoutText(*font(), engine::parseRichText(markup), style, box, out);
        return out;
    }
    // The size of 40 is relied on by the alignment test, which repeats it as its line height. The
    // values are filled in by position, so the order of TextStyle's members matters here.
    static engine::TextStyle style(engine::HorizontalAlign h = engine::HorizontalAlign::Left,
                                   engine::VerticalAlign v = engine::VerticalAlign::Top, bool wrap = true) {
        return {40.0f, h, v, wrap};
    }
};

TEST_F(UiText, BakesAnAtlasWithEveryGlyphInIt) {
    const engine::Font& f = *font();
    EXPECT_GT(f.ascent(), 0.0f);
    EXPECT_LT(f.descent(), 0.0f);
    // One byte of coverage per pixel, stored row by row; the tests below index the atlas on that
    // basis.
    ASSERT_EQ(f.atlas().size(), static_cast<std::size_t>(f.atlasSize().x) * f.atlasSize().y);
    // Guards against an atlas of the right size that was left blank.
    EXPECT_TRUE(std::any_of(f.atlas().begin(), f.atlas().end(), [](std::uint8_t b) { return b > 200; }));
    for (char32_t c : {U'A', U'g', U'?', U'0', U'\u00e9', U'\u2192', U'\u2605'}) {
        const engine::Font::Glyph& g = f.glyph(c);
        EXPECT_GT(g.advance, 0.0f);
        EXPECT_LT(g.uvMin.x, g.uvMax.x);
        EXPECT_LT(g.uvMin.y, g.uvMax.y);
        EXPECT_GE(g.uvMin.x, 0.0f);
        EXPECT_LE(g.uvMax.y, 1.0f);
    }
}

// Covers both ways to fail: a path that cannot be opened and a file that opens but holds no font.
// The message must contain the path, so that whoever reads it knows which file to look at.
TEST_F(UiText, AFontFileThatCannotBeReadStopsWithItsName) {
    const std::string notFont = testing::TempDir() + "not_a_font.ttf";
    std::ofstream(notFont) << "hello";
    const std::string missing = testing::TempDir() + "missing.ttf";
    for (const std::string& path : {missing, notFont}) {
        try {
            engine::Font::load(path);
            // Reached when load() returns without throwing; without it a wrongly accepted file
            // would pass the test in silence.
            ADD_FAILURE() << path << " loaded";
        } catch (const engine::AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    std::remove(notFont.c_str());
}

// Glyphs are compared by address: glyph() returns a reference to a stored glyph, and every
// character without one of its own shares the question mark's. shownAs() must agree with it,
// naming the character that is really drawn.
TEST_F(UiText, SymbolsPastLatin1HaveTheirOwnGlyphsAndOnesTheFontLacksShowAsAQuestionMark) {
    const engine::Font& f = *font();
    const engine::Font::Glyph& question = f.glyph(U'?');
    // An arrow, a star, a check mark, an em dash: in DejaVu Sans and in the baked blocks.
    for (char32_t c : {U'\u2192', U'\u2605', U'\u2714', U'\u2014', U'\u2264', U'\u25A0'}) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_EQ(f.shownAs(c), c);
        const engine::Font::Glyph& g = f.glyph(c);
        EXPECT_NE(&g, &question);
        EXPECT_GT(g.advance, 0.0f);
        EXPECT_LT(g.min.x, g.max.x);
    }
    // A soccer ball DejaVu Sans lacks inside a baked block, a euro sign it has outside them, an
    // emoji, and the last code point.
    for (char32_t c : {U'\u26BD', U'\u20AC', U'\U0001F600', U'\U0010FFFF'}) {
        EXPECT_EQ(f.shownAs(c), U'?') << static_cast<unsigned>(c);
        EXPECT_EQ(&f.glyph(c), &question) << static_cast<unsigned>(c);
    }
}

// Walks the code points below U+2800 and checks that each distinct glyph's atlas box matches its
// quad in size, contains ink and overlaps no other box. A packing error would otherwise show up as
// pieces of one character drawn beside another.
TEST_F(UiText, EachBakedGlyphHasItsOwnInkedPlaceInTheAtlas) {
    const engine::Font& f = *font();
    EXPECT_LE(f.atlasSize().x, 4096);
    EXPECT_LE(f.atlasSize().y, 4096);
    struct Box {
        glm::ivec2 lo, hi;  // atlas pixels, hi excluded
    };
    std::vector<Box> boxes;
    std::vector<const engine::Font::Glyph*> seen;
    for (char32_t c = 0; c < 0x2800; ++c) {
        const engine::Font::Glyph& g = f.glyph(c);
        // Skips characters shown as a question mark, glyphs with an empty box such as the space,
        // and glyphs already collected: several code points may share one, and its box would then
        // seem to overlap itself.
        if (f.shownAs(c) != c || g.max.x <= g.min.x || std::find(seen.begin(), seen.end(), &g) != seen.end()) continue;
        seen.push_back(&g);
        // Texture coordinates run from 0 to 1, so multiplying by the atlas size gives pixels.
        // Rounding removes the float error, which a plain cast would turn into a box one pixel
        // short.
        const Box b{glm::ivec2(glm::round(g.uvMin * vec2(f.atlasSize()))), glm::ivec2(glm::round(g.uvMax * vec2(f.atlasSize())))};
        ASSERT_EQ(b.hi - b.lo, glm::ivec2(g.max - g.min)) << "U+" << std::hex << static_cast<unsigned>(c) << ": as big as its box";
        // The darkest coverage found in the box. A box pointing at an empty part of the atlas
        // would leave it at 0.
        std::uint8_t ink = 0;
        for (int y = b.lo.y; y < b.hi.y; ++y)
            for (int x = b.lo.x; x < b.hi.x; ++x) ink = std::max(ink, f.atlas()[static_cast<std::size_t>(y * f.atlasSize().x + x)]);
        EXPECT_GT(ink, 100) << "U+" << std::hex << static_cast<unsigned>(c) << " is drawn where its box says";
        boxes.push_back(b);
    }
    // Keeps the checks above from passing on a font where nearly everything was skipped.
    EXPECT_GT(boxes.size(), 1000u) << "DejaVu Sans has most of the symbol blocks";
    // Sorted by left edge, the inner loop can stop at the first box that starts at or beyond the
    // current one's right edge, since later ones start no further left. For a box spanning 10 to
    // 20, one starting at 20 ends the search: hi is excluded, so boxes may touch. What is left
    // overlaps in x and needs its y ranges compared.
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.lo.x < b.lo.x; });
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size() && boxes[j].lo.x < boxes[i].hi.x; ++j)
            ASSERT_FALSE(boxes[i].lo.y < boxes[j].hi.y && boxes[j].lo.y < boxes[i].hi.y) << "two glyphs overlap";
}

// Font files as a player could leave them: cut short, scrambled, too large.
class UiFontFile : public ::testing::Test {
protected:
    // Binary mode and stream buffer iterators keep the bytes as they are, whitespace included.
    static std::string dejaVu() {
        std::ifstream in(uitest::kFontPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    struct Table {
        std::size_t offset, length;
    };
    // Where a table lies, from the font's table directory.
    static Table table(const std::string& font, const char* tag) {
        // Goes through unsigned char first: where char is signed, a byte such as 0xE2 would
        // otherwise widen to a huge number and spoil the sums.
        const auto u8 = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(font[i])); };
        const auto u32 = [&](std::size_t i) { return u8(i) << 24 | u8(i + 1) << 16 | u8(i + 2) << 8 | u8(i + 3); };
        // The number of tables is a big-endian 16-bit value at byte 4. The records start at byte
        // 12 and take 16 bytes each: tag, checksum, offset, length. The second record therefore
        // begins at 28, with its offset at 36 and its length at 40.
        for (std::size_t t = 0, tables = u8(4) << 8 | u8(5); t < tables; ++t)
            if (font.compare(12 + 16 * t, 4, tag) == 0) return {u32(12 + 16 * t + 8), u32(12 + 16 * t + 12)};
        throw std::runtime_error(std::string("no table ") + tag);
    }
    // The fixed seed makes the same bytes on every run, so a failure can be repeated.
    static std::string randomBytes(std::size_t n) {
        std::mt19937 random(7);
        std::string s(n, '\0');
        for (char& c : s) c = static_cast<char>(random());
        return s;
    }
    // The same font with a 16-bit value at `at` replaced.
    static std::string patched(std::string font, std::size_t at, std::uint16_t value) {
        // Font files are big-endian, so the high byte goes first. The font is taken by value,
        // which leaves the caller's copy whole for the next case. Both `at` and `at + 1` must lie
        // inside it.
        font[at] = static_cast<char>(value >> 8);
        font[at + 1] = static_cast<char>(value & 0xFF);
        return font;
    }

    testsupport::TempDir dir{"ringsquad-font"};
};

// Each kind of damage goes through both entrances, a file on disk and a block of memory, and has
// to end in an AssetError instead of a crash or a garbled atlas.
TEST_F(UiFontFile, ADamagedFileIsRefusedWithItsNameReadFromDiskOrFromMemory) {
    const std::string whole = dejaVu();
    // The cuts below rely on this size: with a shorter file the cut at 300000 bytes would remove
    // nothing, and the case would load an intact font.
    ASSERT_GT(whole.size(), 300000u);
    const Table glyf = table(whole, "glyf");
    const std::size_t hhea = table(whole, "hhea").offset;
    std::string scrambledGlyphs = whole;
    // Replaces exactly as many bytes as it removes, so the table directory stays correct and the
    // damage is met when the outlines are read.
    scrambledGlyphs.replace(glyf.offset, glyf.length, randomBytes(glyf.length));
    // The TrueType tag starts with a zero byte, so its string is built with an explicit length of
    // 4; from the literal alone it would be empty. In the last case bytes 4 and 6 of the hhea
    // table hold the ascender and the descender, so the patches leave a line of 20 font units.
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a TrueType or OpenType font"},
        {"cut in its header", whole.substr(0, 12), "damaged"},
        {"cut in its tables", whole.substr(0, 2000), "damaged"},
        {"cut in its glyphs", whole.substr(0, 300000), "'glyf' table runs past the end"},
        {"one byte short", whole.substr(0, whole.size() - 1), "runs past the end"},
        {"random bytes", randomBytes(4096), "not a TrueType or OpenType font"},
        {"random bytes behind a TrueType tag", std::string("\0\1\0\0", 4) + randomBytes(4096), ""},
        {"scrambled glyph outlines", scrambledGlyphs, "the glyph of U+"},
        // A line one unit tall scales every glyph to thousands of pixels.
        {"a line height far below its glyphs", patched(patched(whole, hhea + 4, 20), hhea + 6, 0), "reaches too far"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases write to the same path in turn. Truncating matters here, as a short case may
        // follow a longer one and must not keep its tail.
        const std::string path = (dir / "DejaVuSans.ttf").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        try {
            engine::Font::load(path);
            ADD_FAILURE() << "loaded";
        } catch (const engine::AssetError& e) {
            // Searching backwards from position 0 can match at the very start alone, so this asks
            // that the message begins with the path and a colon.
            EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
        // The name given here takes the place of a path. The error's type is checked but not its
        // wording, which the disk half covers.
        EXPECT_THROW(engine::Font::fromBytes({data, c.bytes.size()}, "font in memory"), engine::AssetError);
    }
}

// The size has to be checked before a buffer is made for the contents. The first case is the
// smallest refused size, which pins down that a file of exactly the limit is not what is tested
// here.
TEST_F(UiFontFile, AFileTooLargeToBeAFontIsRefusedBeforeItIsRead) {
    const struct {
        const char* what;
        // A type wide enough for 2 to the power of 40; shifting a plain 32-bit int that far would
        // be undefined.
        std::uintmax_t size;
    } cases[] = {
        {"one byte over the limit", engine::Font::kMaxFileBytes + 1},
        {"a terabyte, which reading whole would run out of memory on", std::uintmax_t{1} << 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = dir / "Huge.ttf";
        // Creates the file empty, because resize_file needs an existing one.
        std::ofstream(path).close();
        std::filesystem::resize_file(path, c.size);  // sparse: no disk space taken
        try {
            engine::Font::load(path.string());
            ADD_FAILURE() << "loaded";
        } catch (const engine::AssetError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(path.string() + ": ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
        }
    }
}

// The two ways of loading must agree in the atlas, byte for byte, and in kerning.
TEST_F(UiFontFile, AWholeFileInMemoryBakesAsFromDisk) {
    const std::string whole = dejaVu();
    const auto fromMemory = engine::Font::fromBytes({reinterpret_cast<const std::uint8_t*>(whole.data()), whole.size()}, "DejaVu");
    const auto fromDisk = engine::Font::load(uitest::kFontPath);
    EXPECT_EQ(fromMemory->atlasSize(), fromDisk->atlasSize());
    EXPECT_TRUE(fromMemory->atlas() == fromDisk->atlas());
    EXPECT_EQ(fromMemory->kerning(U'A', U'V'), fromDisk->kerning(U'A', U'V'));
    // Without this, two fonts that both lost their kerning would compare equal at 0.
    EXPECT_LT(fromMemory->kerning(U'A', U'V'), 0.0f) << "DejaVu pulls A and V together";
}

// The tags take no glyphs, so six letters give six quads, with indices 2 and 3 inside the red run.
// The others keep an empty colour, which leaves the choice to the label.
TEST_F(UiText, GlyphsTakeTheColourOfTheirRun) {
    const auto glyphs = layout("ab<color=red>cd</color>ef", style(), {1000, 100});
    ASSERT_EQ(glyphs.size(), 6u);
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        EXPECT_EQ(glyphs[i].color, i == 2 || i == 3 ? std::optional(kRed) : std::nullopt) << i;
    for (std::size_t i = 1; i < glyphs.size(); ++i) EXPECT_GT(glyphs[i].min.x, glyphs[i - 1].min.x) << "left to right";
}

// Spaces produce no quads, so the 13 characters give 11 and the indices count letters: 0 to 2 are
// "one", 3 to 5 "two", 6 to 10 "three".
TEST_F(UiText, BreaksLinesAtNewlinesAndBeforeWordsThatWouldCrossTheEdge) {
    const auto oneLine = layout("one two three", style(), {10000, 100});
    ASSERT_EQ(oneLine.size(), 11u);
    const float twoWords = oneLine[5].max.x;  // the last 'o' of "two"
    // One unit wider than "one two" needs: enough to keep those two words together, too little for
    // a third.
    const auto wrapped = layout("one two three", style(), {twoWords + 1.0f, 100});
    ASSERT_EQ(wrapped.size(), 11u);
    EXPECT_EQ(wrapped[5].min.y, oneLine[5].min.y) << "\"one two\" fits on the first line";
    EXPECT_LT(wrapped[6].max.y, wrapped[0].min.y) << "\"three\" goes below";
    // Not exactly 0, since a glyph may begin slightly to the right of its origin. The space before
    // the word must not be carried over, as it would push the word further in.
    EXPECT_LT(wrapped[6].min.x, 5.0f) << "and starts the line";

    const auto noWrap = layout("one two three", style(engine::HorizontalAlign::Left, engine::VerticalAlign::Top, false),
                               {twoWords + 1.0f, 100});
    EXPECT_EQ(noWrap[10].min.y, noWrap[0].min.y) << "without wrapping the text overflows on one line";

    const auto lines = layout("a\nb", style(), {10000, 100});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LT(lines[1].max.y, lines[0].min.y);

    // The box is measured in letters, two and a half of them, so eight cannot share a line and
    // there is no space to break at.
    const float w = layout("W", style(), {10000, 100})[0].max.x;
    const auto word = layout("WWWWWWWW", style(), {w * 2.5f, 100});
    ASSERT_EQ(word.size(), 8u);
    for (const auto& g : word) EXPECT_LE(g.max.x, w * 2.5f + 0.5f) << "a word wider than the box breaks inside";
    EXPECT_LT(word[7].max.y, word[0].min.y);
}

// One line is as tall as the font size. In a box 600 high the text lies between 560 and 600 at the
// top, 280 and 320 in the middle, 0 and 40 at the bottom. "Hig" has both a tall letter and a
// descending one, so it tests both edges of the line.
TEST_F(UiText, AlignsEachLineAndTheBlockInTheBox) {
    using H = engine::HorizontalAlign;
    using V = engine::VerticalAlign;
    const vec2 box{1000, 600};
    const float size = 40.0f;
    const struct {
        H h;
        V v;
        float xLo, xHi, yLo, yHi;  // where the whole text must lie
    } cases[] = {
        {H::Left, V::Top, 0, 200, box.y - size, box.y},
        {H::Right, V::Bottom, box.x - 200, box.x, 0, size},
        {H::Center, V::Middle, 400, 600, (box.y - size) / 2, (box.y + size) / 2},
    };
    for (const auto& c : cases) {
        const auto glyphs = layout("Hig", style(c.h, c.v), box);
        ASSERT_EQ(glyphs.size(), 3u);
        for (const auto& g : glyphs) {
            EXPECT_GE(g.min.x, c.xLo);
            EXPECT_LE(g.max.x, c.xHi);
            EXPECT_GE(g.min.y, c.yLo - 0.5f);
            EXPECT_LE(g.max.y, c.yHi + 0.5f);
        }
    }
    // The first glyph's own side gap is the same in all three and cancels out in the differences.
    // For text 80 wide, right alignment moves it by 920 and centring must move it by 460.
    const float left = layout("Hig", style(H::Left), box)[0].min.x;
    const float centred = layout("Hig", style(H::Center), box)[0].min.x;
    const float right = layout("Hig", style(H::Right), box)[0].min.x;
    EXPECT_NEAR(centred - left, (right - left) / 2, 1e-3f) << "centred: half the room on each side";
}

// A valid character without a glyph and each broken byte become one question mark apiece: the euro
// sign's three bytes count as one character, FF can begin none, and C3 at the end lacks its second
// byte. The same C3 followed by A9 is a proper e acute.
TEST_F(UiText, CharactersTheAtlasLacksAndBrokenUtf8ShowAsAQuestionMark) {
    const auto question = layout("?", style(), {1000, 100});
    ASSERT_EQ(question.size(), 1u);
    const auto odd = layout("\xE2\x82\xAC \xFF \xC3", style(), {1000, 100});  // euro sign, stray bytes
    ASSERT_EQ(odd.size(), 3u);
    // Compares places in the atlas, because the quads stand at different positions on the line.
    for (const auto& g : odd) EXPECT_EQ(g.uvMin, question[0].uvMin);
    const auto accented = layout("\xC3\xA9", style(), {1000, 100});  // e acute is in the atlas
    ASSERT_EQ(accented.size(), 1u);
    EXPECT_NE(accented[0].uvMin, question[0].uvMin);
}

// NaN is the awkward one: it is not less than or equal to zero either, so a test for that alone
// would let it through to the layout.
TEST_F(UiText, NoTextForAFontSizeThatIsNotPositive) {
    for (float s : {0.0f, -10.0f, std::numeric_limits<float>::quiet_NaN()}) {
        engine::TextStyle st = style();
        st.fontSize = s;
        EXPECT_TRUE(layout("abc", st, {100, 100}).empty()) << s;
    }
}

class UiLabel : public uitest::UiTest {};

// A tag replaces the red, green and blue of the label but not its transparency, so a
// half-transparent label fades its tagged words too. The untagged a takes the label's colour
// whole.
TEST_F(UiLabel, TaggedRunsKeepTheirColourUnderTheLabelsAlpha) {
    engine::Label& label = make("Label").addComponent<engine::Label>();
    label.font = engine::Font::load(uitest::kFontPath);
    label.color = {0, 0, 1, 0.5f};
    label.setText("a<color=#FF0000>b</color>");
    const auto& glyphs = label.glyphs({500, 100});
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(label.colorOf(glyphs[0]), vec4(0, 0, 1, 0.5f));
    EXPECT_EQ(label.colorOf(glyphs[1]), vec4(1, 0, 0, 0.5f));
}

}  // namespace
