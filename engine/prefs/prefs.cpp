#include "engine/prefs/prefs.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <iterator>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/file_replace.h"
#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.json";

std::string osError(int err) { return std::system_category().message(err); }

// Parses `text` as the store's object; a document nested deeper than kMaxNesting is refused
// as a whole (without ever building the deep part).
nlohmann::json parseStore(const std::string& text) {
    bool tooDeep = false;
    const nlohmann::json::parser_callback_t limitDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t event,
                                                                    nlohmann::json&) {
        // `depth` counts the containers around the value; a container's start is at its own.
        const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                           event == nlohmann::json::parse_event_t::array_start;
        if (depth + (opens ? 1 : 0) > Prefs::kMaxNesting) tooDeep = true;
        return !tooDeep;
    };
    nlohmann::json parsed =
        nlohmann::json::parse(Prefs::withHugeNumbersBounded(text), limitDepth, /*allow_exceptions=*/false);
    return tooDeep ? nlohmann::json() : parsed;
}

// Where a corrupt file goes: `prefs.json.corrupt`, or the first free `prefs.json.corrupt.N`, so
// a second bad file never replaces the first one kept aside.
fs::path asideName(const fs::path& path) {
    const fs::path first = fs::path(path).concat(".corrupt");
    std::error_code ec;
    fs::path aside = first;
    for (int n = 1; fs::symlink_status(aside, ec).type() != fs::file_type::not_found; ++n)
        aside = fs::path(first).concat(fmt::format(".{}", n));
    return aside;
}

}  // namespace

fs::path defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules say a relative value is to be ignored, not resolved against the cwd.
    if (xdg != nullptr && *xdg != '\0' && fs::path(xdg).is_absolute()) return fs::path(xdg) / "ringsquad";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw != nullptr ? pw->pw_dir : nullptr;
    }
    if (home == nullptr || *home == '\0') return {};
    return fs::path(home) / ".local" / "share" / "ringsquad";
}

// Strings are passed over whole; what is no number is left as it was for the parser to judge.
std::string Prefs::withHugeNumbersBounded(const std::string& text) {
    const auto inNumber = [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i + 1;
        if (text[i] == '"') {
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, text.size());
        } else if (text[i] == '-' || (text[i] >= '0' && text[i] <= '9')) {
            while (end < text.size() && inNumber(text[end])) ++end;
            const std::string number = text.substr(i, end - i);
            char* stop = nullptr;
            const double value = std::strtod(number.c_str(), &stop);
            if (stop == number.c_str() + number.size() && std::isinf(value)) {
                out += fmt::format("{}", std::copysign(std::numeric_limits<double>::max(), value));
                i = end;
                continue;
            }
        }
        out.append(text, i, end - i);
        i = end;
    }
    return out;
}

Prefs::Prefs() : values_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}

Prefs::Prefs(fs::path dir) : dir_(std::move(dir)), values_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {
    // A save that a SIGKILL cut short leaves its temporary; the file it was to replace is whole.
    if (!dir_.empty()) removeStaleTemporary(file());
    load();
}

Prefs::~Prefs() = default;
Prefs::Prefs(Prefs&&) noexcept = default;
Prefs& Prefs::operator=(Prefs&&) noexcept = default;

fs::path Prefs::file() const { return dir_.empty() ? fs::path() : dir_ / kFileName; }

void Prefs::load() {
    if (dir_.empty()) return;
    const fs::path path = file();
    std::error_code ec;
    if (!fs::exists(path, ec)) return;  // first run

    if (!fs::is_regular_file(path, ec)) {
        // Something else sits at the file's place; moving it around is not ours to decide.
        log::error("preferences {} is not a regular file; starting with defaults", path.string());
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string problem;
    if (!in.is_open() || in.bad()) {
        problem = fmt::format("cannot be read ({})", osError(errno));
    } else {
        nlohmann::json parsed = parseStore(text);
        if (parsed.is_object()) {
            *values_ = std::move(parsed);
            return;
        }
        problem = "are corrupt";
    }

    // Kept aside rather than left in place, so the next save cannot overwrite what may still
    // hold a player's progress.
    const fs::path aside = asideName(path);
    fs::rename(path, aside, ec);
    if (ec) {
        log::error("preferences {} {} and cannot be moved to {}: {}; starting with defaults", path.string(), problem,
                   aside.string(), ec.message());
        return;
    }
    log::warn("preferences {} {}; moved them to {} and started with defaults", path.string(), problem, aside.string());
}

int Prefs::getInt(const std::string& key, int fallback) const {
    auto it = values_->find(key);
    if (it == values_->end()) return fallback;
    if (it->is_number_integer()) {
        // The parser keeps large positive numbers as unsigned; range-check each kind in its own type.
        if (it->is_number_unsigned()) {
            auto v = it->get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(v);
        } else {
            auto v = it->get<std::int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
        }
    }
    if (warnedKeys_.insert(key).second) {
        log::warn("preferences {}: \"{}\" holds {}, not an int; using {}", file().string(), key, it->dump(), fallback);
    }
    return fallback;
}

void Prefs::setInt(const std::string& key, int value) {
    (*values_)[key] = value;
    warnedKeys_.erase(key);
}

bool Prefs::hasKey(const std::string& key) const { return values_->contains(key); }

bool Prefs::save() {
    if (dir_.empty()) {
        log::error("preferences not saved: no data directory is set");
        return false;
    }
    const fs::path path = file();
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) {
        log::error("preferences not saved to {}: cannot create directory {}: {}", path.string(), dir_.string(),
                   ec.message());
        return false;
    }

    std::string failure;
    // A key that is not valid UTF-8 would make the writer throw; a replaced character is the
    // lesser harm than a save that never succeeds.
    if (!replaceFile(path, values_->dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", failure)) {
        log::error("preferences not saved to {}: {}", path.string(), failure);
        return false;
    }
    return true;
}

namespace {
Prefs*& installed() {
    static Prefs* prefs = nullptr;
    return prefs;
}
}  // namespace

Prefs& Prefs::current() {
    static Prefs inMemory;
    Prefs* prefs = installed();
    return prefs != nullptr ? *prefs : inMemory;
}

void Prefs::setCurrent(Prefs* prefs) { installed() = prefs; }

}  // namespace engine
