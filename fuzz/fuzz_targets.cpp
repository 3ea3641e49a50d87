#include "fuzz/fuzz_targets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "engine/assets/asset_error.h"
#include "engine/assets/asset_reader.h"
#include "engine/assets/resources.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/font.h"
#include "tests/support/temp_dir.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

// Aborting (rather than throwing) makes libFuzzer keep the input, and stops a regression test
// with the line above the crash report.
[[noreturn]] void abortWith(const std::string& finding) {
    std::fprintf(stderr, "fuzz finding: %s\n", finding.c_str());
    std::fflush(stderr);
    std::abort();
}

// Labels and game rules do sums with what the readers return; one infinity or NaN poisons all
// of them far from the file that brought it in.
void requireFinite(float value, std::string_view kind, std::string_view name) {
    if (!std::isfinite(value)) abortWith(fmt::format("{} \"{}\" read as {}", kind, name, value));
}

// $TMPDIR first, so whoever runs the fuzzers can put the folder where they clean up after a
// crash (which skips the removal at exit).
fs::path scratchParent() {
    const char* tmpdir = std::getenv("TMPDIR");
    if ((tmpdir == nullptr || *tmpdir == '\0') && ::access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path();
}

const fs::path& scratchDir() {
    static const testsupport::TempDir dir("ringsquad-fuzz", scratchParent());
    return dir.path();
}

// Puts the input at `relative` in the scratch folder, replacing the previous input there.
fs::path writeScratchFile(const fs::path& relative, const std::uint8_t* data, std::size_t size) {
    const fs::path path = scratchDir() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // Fuzzing a stale or empty file instead would look like a clean run.
    if (!out) abortWith("cannot write the scratch file " + path.string());
    return path;
}

// --- data assets -----------------------------------------------------------------------------

// A few names, each read with every getter: whatever value the input puts under a name meets
// every conversion, and nested objects get the same treatment down to kMaxDepth.
constexpr const char* kFields[] = {"speed", "count", "label", "tags", "weapon", "waves"};
// Nesting is the input's choice; the reader itself walks one level per call, so a few levels
// cover its paths and keep a deep input from overflowing this asset's own recursion.
constexpr int kMaxDepth = 4;

// A wrong value answered with AssetError is the reader doing its job, and the next getter still
// gets its turn at the same input.
template <class Read> void probe(const char* field, const Read& read) {
    try {
        read();
    } catch (const engine::AssetError&) {
    } catch (const std::exception& e) {
        // Resources would wrap it into an AssetError, hiding that the reader let it through.
        abortWith(fmt::format("reading field \"{}\" threw \"{}\", not an AssetError", field, e.what()));
    }
}

void readEverything(const engine::AssetReader& r, int depth) {
    for (const char* field : kFields) {
        probe(field, [&] { requireFinite(r.getFloat(field), "field", field); });
        probe(field, [&] { requireFinite(r.getFloat(field, 0.5f), "field", field); });
        probe(field, [&] { r.getInt(field); });
        probe(field, [&] { r.getInt(field, -1); });
        probe(field, [&] { r.getBool(field); });
        probe(field, [&] { r.getBool(field, true); });
        probe(field, [&] { r.getString(field); });
        probe(field, [&] { r.getString(field, "none"); });
        probe(field, [&] {
            for (float value : r.getFloats(field)) requireFinite(value, "field", field);
        });
        probe(field, [&] { r.getInts(field); });
        probe(field, [&] { r.getStrings(field); });
        if (depth < kMaxDepth) {
            probe(field, [&] { readEverything(r.getObject(field), depth + 1); });
            probe(field, [&] {
                for (const engine::AssetReader& element : r.getObjects(field)) readEverything(element, depth + 1);
            });
        }
    }
}

struct FuzzAsset : engine::DataAsset {
    void read(const engine::AssetReader& r) { readEverything(r, 0); }
};

// The resource root is one per process; the other tests of the test binary expect theirs back.
class ResourceRootSwap {
public:
    explicit ResourceRootSwap(fs::path root) : previous_(engine::Resources::root()) {
        engine::Resources::setRoot(std::move(root));
    }
    ~ResourceRootSwap() { engine::Resources::setRoot(previous_); }
    ResourceRootSwap(const ResourceRootSwap&) = delete;
    ResourceRootSwap& operator=(const ResourceRootSwap&) = delete;

private:
    fs::path previous_;
};

// --- preferences -----------------------------------------------------------------------------

// Keys the game uses or could, checked as absent whenever the input lacks them.
constexpr const char* kProbedKeys[] = {"ChapterIndex", "", "SoundOn"};

// The int the store holds for `key`, or nothing for an absent or non-int entry: two different
// fallbacks coming back equal means the value came from the store.
std::optional<int> storedInt(const engine::Prefs& prefs, const std::string& key) {
    const int value = prefs.getInt(key, 0);
    return value == prefs.getInt(key, 1) ? std::optional<int>(value) : std::nullopt;
}

// How many containers deep `doc` goes (a scalar is 0), counted without recursion: the input
// may be nested a hundred thousand deep.
int nesting(const nlohmann::json& doc) {
    int deepest = 0;
    std::vector<std::pair<const nlohmann::json*, int>> open{{&doc, 0}};
    while (!open.empty()) {
        const auto [value, depth] = open.back();
        open.pop_back();
        if (!value->is_structured()) continue;
        deepest = std::max(deepest, depth + 1);
        for (const nlohmann::json& child : *value) open.push_back({&child, depth + 1});
    }
    return deepest;
}

std::string describe(const std::optional<int>& value) { return value ? std::to_string(*value) : "no int"; }

}  // namespace

void fuzzDataAsset(const std::uint8_t* data, std::size_t size) {
    const fs::path file = writeScratchFile("Resources/Fuzz/input.json", data, size);
    const ResourceRootSwap root(file.parent_path().parent_path());
    try {
        const auto assets = engine::Resources::loadAll<FuzzAsset>("Fuzz");
        if (assets.size() != 1 || assets[0]->name != "input") {
            abortWith(fmt::format("a folder of one file loaded as {} assets", assets.size()));
        }
    } catch (const engine::AssetError&) {
        // The file's mistake, reported the promised way.
    }
}

void fuzzPrefs(const std::uint8_t* data, std::size_t size) {
    const fs::path file = writeScratchFile("prefs/prefs.json", data, size);
    const fs::path dir = file.parent_path();
    const fs::path aside = fs::path(file).concat(".corrupt");
    // Gone before each load, so its presence afterwards says that load moved the file aside.
    fs::remove(aside);

    // What the file holds, by the same parser the store uses, reading numbers past a double's
    // range as the store does.
    const nlohmann::json parsed = nlohmann::json::parse(
        engine::Prefs::withHugeNumbersBounded(std::string(reinterpret_cast<const char*>(data), size)), nullptr,
        /*allow_exceptions=*/false);
    std::vector<std::string> keys;
    if (parsed.is_object()) {
        for (const auto& item : parsed.items()) keys.push_back(item.key());
    }
    // Setting a key the file has overwrites whatever it held; the most negative int is the
    // value a writer or reader with a sign slip gets wrong.
    const std::string setKey = keys.empty() ? "ChapterIndex" : keys.front();
    constexpr int kSetValue = std::numeric_limits<int>::min();

    std::map<std::string, int> kept;
    {
        engine::Prefs prefs(dir);
        const bool movedAside = fs::exists(aside);
        const bool ours = parsed.is_object() && nesting(parsed) <= engine::Prefs::kMaxNesting;
        if (ours && movedAside) abortWith("a prefs file the store could have written was moved aside as corrupt");
        if (!ours && !movedAside) abortWith("a prefs file the store never writes was kept in place");
        if (!ours) keys.clear();
        for (const std::string& key : keys) {
            if (!prefs.hasKey(key)) abortWith(fmt::format("key \"{}\" of the file is not in the store", key));
            if (const auto value = storedInt(prefs, key)) kept[key] = *value;
        }
        for (const char* key : kProbedKeys) {
            if (parsed.is_object() && parsed.contains(key)) continue;
            if (prefs.hasKey(key) || storedInt(prefs, key)) abortWith(fmt::format("absent key \"{}\" reads as present", key));
        }
        prefs.setInt(setKey, kSetValue);
        kept[setKey] = kSetValue;
        if (!prefs.save()) abortWith("saving the prefs failed");
    }

    fs::remove(aside);
    const engine::Prefs reloaded(dir);
    if (fs::exists(aside)) abortWith("the file just saved was moved aside as corrupt");
    for (const std::string& key : keys) {
        if (!reloaded.hasKey(key)) abortWith(fmt::format("key \"{}\" was lost by the save", key));
    }
    for (const auto& [key, value] : kept) {
        const auto now = storedInt(reloaded, key);
        if (now != value) abortWith(fmt::format("key \"{}\" held {} before the save, {} after", key, value, describe(now)));
    }
}

void fuzzFont(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<const engine::Font> font;
    try {
        font = engine::Font::fromBytes(std::span<const std::uint8_t>(data, size), "font.ttf");
    } catch (const engine::AssetError&) {
        return;  // not a font we can use, reported the promised way
    }
    requireFinite(font->ascent(), "font metric", "ascent");
    requireFinite(font->descent(), "font metric", "descent");
    requireFinite(font->lineGap(), "font metric", "line gap");
    for (char32_t c = 0; c < 256; ++c) {
        const engine::Font::Glyph& g = font->glyph(c);
        for (float value : {g.min.x, g.min.y, g.max.x, g.max.y, g.advance}) {
            requireFinite(value, "glyph of code point", std::to_string(static_cast<unsigned>(c)));
        }
    }
    // Kerning is looked up in the file's tables on every call, long after the load.
    for (const auto& [left, right] : {std::pair{U'A', U'V'}, {U'T', U'o'}, {U'\u00ff', U'?'}, {U'\u4e00', U'A'}}) {
        requireFinite(font->kerning(left, right), "kerning of code points",
                      fmt::format("{} {}", static_cast<unsigned>(left), static_cast<unsigned>(right)));
    }
}

void fuzzCommandLine(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"ringsquad"};
    const char* text = reinterpret_cast<const char*>(data);
    for (std::size_t start = 0; start <= size;) {
        const std::size_t end = std::find(text + start, text + size, '\0') - text;
        args.emplace_back(text + start, end - start);
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());

    AppOptions options;
    std::ostringstream out, err;
    const std::optional<int> code =
        parseCommandLine(static_cast<int>(argv.size()), argv.data(), "joystick", options, out, err);
    if (code) {
        if (*code != 0 && err.str().empty()) abortWith(fmt::format("refused with exit code {} and no message", *code));
        return;
    }
    if (!std::isfinite(options.seconds) || options.seconds < 0.0)
        abortWith(fmt::format("accepted a run of {} seconds", options.seconds));
    if (options.frames < 0) abortWith(fmt::format("accepted a run of {} frames", options.frames));
}

}  // namespace fuzz
