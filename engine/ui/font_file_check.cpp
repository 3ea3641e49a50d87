/*
 * Walks the header and table directory of a font held in memory and throws at the first thing that
 * does not fit. A collection is followed to its first font, the signature there is matched, then
 * each directory entry's extent is compared with the file size. The order matters, since each
 * check keeps the next one's reads in bounds. What the tables contain is not examined.
 */
#include "engine/ui/font_file_check.h"

#include <cstring>

#include <fmt/format.h>

#include "engine/assets/asset_error.h"

namespace engine {

namespace {
constexpr std::size_t kHeaderBytes = 12;  // version, table count, search hints
constexpr std::size_t kEntryBytes = 16;   // tag, checksum, offset, length

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}

// Compares raw bytes because a signature may hold zeros, which would end a C string; too few bytes
// left is no match.
bool startsWith(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}
}  // namespace

void checkFontFile(std::span<const std::uint8_t> bytes, const std::string& name) {
    const auto damaged = [&](const std::string& why) {
        return AssetError(fmt::format("{}: a damaged font file ({})", name, why));
    };
    // FreeType reads the first font of a collection, so that one's directory is checked.
    std::size_t font = 0;
    if (startsWith(bytes, 0, "ttcf")) {
        if (bytes.size() < 16) throw damaged("cut short in its collection header");
        font = bigEndian32(bytes.data() + 12);
    }
    bool sfnt = false;
    for (const char* version : {"\x00\x01\x00\x00", "true", "OTTO"}) sfnt = sfnt || startsWith(bytes, font, version);
    if (!sfnt) {
        if (font == 0) throw AssetError(fmt::format("{}: not a TrueType or OpenType font", name));
        throw damaged("its first font is not where the collection says");
    }
    // The signature match proved that font + 4 fits in the file, so this subtraction cannot wrap.
    if (bytes.size() - font < kHeaderBytes) throw damaged("cut short in its header");
    const std::size_t tables = std::size_t{bytes[font + 4]} << 8 | bytes[font + 5];
    const std::size_t directoryEnd = font + kHeaderBytes + tables * kEntryBytes;
    if (directoryEnd > bytes.size()) throw damaged("cut short in its table directory");
    for (std::size_t t = 0; t < tables; ++t) {
        const std::uint8_t* entry = bytes.data() + font + kHeaderBytes + t * kEntryBytes;
        // Offsets count from the start of the file, even in a collection. In 32 bits 0xFFFFFFF0 +
        // 0x20 would wrap to 0x10 and pass.
        const std::uint64_t end = std::uint64_t{bigEndian32(entry + 8)} + bigEndian32(entry + 12);
        if (end > bytes.size()) {
            std::string tag(reinterpret_cast<const char*>(entry), 4);
            for (char& ch : tag) ch = ch >= ' ' && ch <= '~' ? ch : '?';  // a damaged tag is any bytes
            throw damaged(fmt::format("its '{}' table runs past the end of the file: cut short?", tag));
        }
    }
}

}  // namespace engine
