#include "engine/prefs/prefs.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.json";

std::string osError(int err) { return std::system_category().message(err); }

// Writes `text` to `path` and forces it to disk before returning, so the rename that follows
// can never expose a file whose content is still only in the page cache.
bool writeDurably(const fs::path& path, const std::string& text, std::string& failure) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = fmt::format("cannot create {}: {}", path.string(), osError(errno));
        return false;
    }
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = fmt::format("cannot write {}: {}", path.string(), osError(errno));
            ::close(fd);
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        failure = fmt::format("cannot flush {}: {}", path.string(), osError(errno));
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        failure = fmt::format("cannot close {}: {}", path.string(), osError(errno));
        return false;
    }
    return true;
}

// Makes the rename itself durable. Best effort: the new file is complete either way, and some
// file systems refuse fsync on a directory.
void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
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

Prefs::Prefs() : values_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}

Prefs::Prefs(fs::path dir) : dir_(std::move(dir)), values_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {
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
        nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (parsed.is_object()) {
            *values_ = std::move(parsed);
            return;
        }
        problem = "are corrupt";
    }

    // Kept aside rather than left in place, so the next save cannot overwrite what may still
    // hold a player's progress.
    const fs::path aside = fs::path(path).concat(".corrupt");
    fs::rename(path, aside, ec);  // replaces an older .corrupt file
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

    const fs::path tmp = fs::path(path).concat(".tmp");
    std::string failure;
    // A key that is not valid UTF-8 would make the writer throw; a replaced character is the
    // lesser harm than a save that never succeeds.
    if (!writeDurably(tmp, values_->dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", failure)) {
        ::unlink(tmp.c_str());
        log::error("preferences not saved to {}: {}", path.string(), failure);
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        log::error("preferences not saved to {}: cannot rename {} over it: {}", path.string(), tmp.string(),
                   osError(err));
        return false;
    }
    syncDirectory(dir_);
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
