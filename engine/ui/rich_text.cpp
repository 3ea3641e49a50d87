/*
 * Splits marked-up text into runs in one left-to-right scan with a stack of open colours. Plain
 * characters gather in a buffer, which is flushed under the colour on top of the stack just before
 * that stack changes, and once more at the end. parseColor decides whether an opening tag counts:
 * when it rejects the value, the tag is copied out as text.
 */
#include "engine/ui/rich_text.h"

#include <cctype>

namespace engine {

namespace {
struct NamedColor {
    std::string_view name;
    glm::vec4 color;
};
constexpr NamedColor kNames[] = {
    {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
    {"green", {0.0f, 1.0f, 0.0f, 1.0f}},
    {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},
    {"yellow", {1.0f, 1.0f, 0.0f, 1.0f}},
    {"white", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"black", {0.0f, 0.0f, 0.0f, 1.0f}},
    {"orange", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
    {"cyan", {0.0f, 1.0f, 1.0f, 1.0f}},
    {"magenta", {1.0f, 0.0f, 1.0f, 1.0f}},
    {"grey", {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f}},
    {"gray", {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f}},
    {"purple", {160.0f / 255.0f, 32.0f / 255.0f, 240.0f / 255.0f, 1.0f}},
    {"lightblue", {173.0f / 255.0f, 216.0f / 255.0f, 230.0f / 255.0f, 1.0f}},
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: tolower is undefined for the negative values that bytes above 127 have
    // where char is signed.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

bool startsWithIgnoringCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<glm::vec4> parseColor(std::string_view value) {
    if (!value.empty() && value[0] == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Starts at 1 so that six digits leave alpha opaque. Each pair of digits fills one
        // channel: "80" gives 8 * 16 + 0 = 128, stored as 128 / 255.
        glm::vec4 c(1.0f);
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int hi = hexDigit(hex[i]);
            const int lo = hexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c[static_cast<int>(i / 2)] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return c;
    }
    for (const NamedColor& n : kNames)
        if (equalsIgnoringCase(value, n.name)) return n.color;
    return std::nullopt;
}

std::vector<TextRun> parseRichText(std::string_view markup) {
    constexpr std::string_view kOpen = "<color=";
    constexpr std::string_view kClose = "</color>";
    std::vector<TextRun> runs;
    std::vector<glm::vec4> open;
    std::string text;
    // Has to run before the stack changes, as it colours the pending text by the current top. Text
    // that follows a run of the same colour joins it, so "a<color=red></color>b" ends as the
    // single run "ab".
    const auto flush = [&] {
        if (text.empty()) return;
        const std::optional<glm::vec4> color = open.empty() ? std::nullopt : std::optional(open.back());
        if (!runs.empty() && runs.back().color == color) runs.back().text += text;
        else runs.push_back({text, color});
        text.clear();
    };
    std::size_t i = 0;
    while (i < markup.size()) {
        const std::string_view rest = markup.substr(i);
        if (rest[0] == '<') {
            if (startsWithIgnoringCase(rest, kClose) && !open.empty()) {
                flush();
                open.pop_back();
                i += kClose.size();
                continue;
            }
            if (startsWithIgnoringCase(rest, kOpen)) {
                // The index counts from the tag's own '<'. In "<color=red>" it is 10, so the value
                // is the 3 characters from 7 on and the scan moves on by 11.
                const std::size_t end = rest.find('>');
                if (end != std::string_view::npos) {
                    if (const auto color = parseColor(rest.substr(kOpen.size(), end - kOpen.size()))) {
                        flush();
                        open.push_back(*color);
                        i += end + 1;
                        continue;
                    }
                }
            }
        }
        // A rejected tag gives up just its first character, so a tag right behind it is still
        // seen: "<<color=red>" shows one '<' and then opens red.
        text += rest[0];
        ++i;
    }
    flush();
    return runs;
}

}  // namespace engine
