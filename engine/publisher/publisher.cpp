#include "engine/publisher/publisher.h"

#include <cerrno>
#include <ctime>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/file_replace.h"
#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string osError(int err) { return std::system_category().message(err); }

std::string utcText(std::chrono::system_clock::time_point time) {
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms - static_cast<long long>(seconds) * 1000));
}

// Appends `line` (which ends in '\n') to `path` whole, or leaves the file as it was; false with
// `failure` saying what failed and why (naming the path).
bool appendLine(const fs::path& path, std::string line, std::string& failure) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // Read too, for the last byte there. Not blocking: a pipe or device put in the file's place
    // is refused below, not waited on.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        failure = fmt::format("cannot open {}: {}", path.string(), osError(errno));
        return false;
    }
    struct stat st {};
    bool ok = true;
    if (::fstat(fd, &st) != 0) {
        failure = fmt::format("cannot read the size of {}: {}", path.string(), osError(errno));
        ok = false;
    } else if (!S_ISREG(st.st_mode)) {
        failure = fmt::format("{} is not a regular file", path.string());
        ok = false;
    }
    const off_t before = st.st_size;
    if (ok && before > 0) {
        // A line an earlier run left unfinished is closed, so it spoils only itself.
        char last = '\n';
        if (::pread(fd, &last, 1, before - 1) == 1 && last != '\n') line.insert(line.begin(), '\n');
    }
    // What part of the line got in comes out again: the next report starts a clean line.
    if (ok && !writeDurably(fd, path, line, failure)) {
        ok = false;
        if (::ftruncate(fd, before) != 0)
            failure += fmt::format("; and {} keeps part of the line: {}", path.string(), osError(errno));
    }
    if (::close(fd) != 0 && ok) {
        failure = fmt::format("cannot close {}: {}", path.string(), osError(errno));
        ok = false;
    }
    return ok;
}

Publisher& builtIn() {
    static Publisher inMemory;
    return inMemory;
}

Publisher* installed = nullptr;

}  // namespace

Publisher::Publisher(fs::path dir) : file_(dir / kFileName) {}

void Publisher::levelStart(int level) {
    LevelReport r;
    r.kind = LevelReport::Kind::Start;
    r.level = level;
    send(r);
}

void Publisher::levelEnd(bool success, double score) {
    LevelReport r;
    r.kind = LevelReport::Kind::End;
    r.success = success;
    r.score = score;
    send(r);
}

void Publisher::send(LevelReport report) {
    report.time = std::chrono::system_clock::now();
    reports_.push_back(report);
    if (!file_.empty()) {
        std::string failure;
        if (!appendLine(file_, fileLine(report) + '\n', failure))
            log::error("publisher: {} report not saved: {}", report.name(), failure);
    }
    reported.raise(report);
}

nlohmann::ordered_json LevelReport::fields() const {
    nlohmann::ordered_json line = {{"report", name()}};
    if (kind == Kind::Start) {
        line["level"] = level;
    } else {
        line["success"] = success;
        line["score"] = score;
    }
    return line;
}

std::string Publisher::fileLine(const LevelReport& report) {
    nlohmann::ordered_json line = report.fields();
    line["time"] = utcText(report.time);
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Publisher& Publisher::current() { return installed ? *installed : builtIn(); }

void Publisher::setCurrent(Publisher* publisher) { installed = publisher; }

}  // namespace engine
