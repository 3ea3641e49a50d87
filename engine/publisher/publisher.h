#pragma once
// Publisher kit: the sink of the game's level reports, a level start with the level number and
// a level end with the success flag and a score. Every report is kept in memory, in the order
// sent, raised to the `reported` listeners (the run's trace), and appended as one JSON line to
// `reports.ndjson` in the data directory, which so holds the reports of every run in order.
//
// Appending never rewrites what is there: earlier lines stay as they are whatever happens. A
// line that cannot be written whole (a full disk, a file-size limit) is cut off again, so the
// file never keeps half a line, and a half line an earlier run left (a crash mid-write) is
// closed before the next one starts. A report that cannot be written is logged as one error
// naming the file and why, and kept in memory all the same: reporting never stops the game.
//
// Game code reaches the kit through one process-wide current publisher
// (`Publisher::current()`), as it reaches the preferences: the program installs the one for its
// data directory at start-up, and tests install their own. Main thread only.
//
// File line, keys in this order (time: the wall clock, UTC, to the millisecond):
//   {"report":"level_start","level":1,"time":"2025-01-31T18:04:05.123Z"}
//   {"report":"level_end","success":false,"score":0.0,"time":"2025-01-31T18:06:40.500Z"}

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/event.h"

namespace engine {

struct LevelReport {
    enum class Kind { Start, End };

    Kind kind = Kind::Start;
    int level = 0;         // Start: the level number
    bool success = false;  // End: whether the level was won
    double score = 0.0;    // End
    std::chrono::system_clock::time_point time{};  // when it was sent, by the wall clock

    // "level_start" or "level_end".
    const char* name() const { return kind == Kind::Start ? "level_start" : "level_end"; }
    // What a line about it says, but the time: "report" (its name), then "level", or "success"
    // and "score". The saved line adds the time, the trace its frame stamp.
    nlohmann::ordered_json fields() const;
};

class Publisher {
public:
    static constexpr const char* kFileName = "reports.ndjson";

    // Keeps reports in memory only.
    Publisher() = default;
    // Also appends them to `dir/reports.ndjson` (making `dir` when it is missing).
    explicit Publisher(std::filesystem::path dir);
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;

    void levelStart(int level);
    void levelEnd(bool success, double score);

    // Every report sent to this publisher, oldest first.
    const std::vector<LevelReport>& reports() const { return reports_; }
    // `dir/reports.ndjson`, or empty for a publisher in memory.
    const std::filesystem::path& file() const { return file_; }

    // Raised after each report is kept and written (or its write failed).
    Event<const LevelReport&> reported;

    // The report's line in the file, without its line end.
    static std::string fileLine(const LevelReport& report);

    // The publisher game code sends to; one in memory until one is installed.
    static Publisher& current();
    // Installs `publisher` as the current one (the caller keeps it alive while installed);
    // nullptr puts the built-in one in memory back.
    static void setCurrent(Publisher* publisher);

private:
    void send(LevelReport report);

    std::filesystem::path file_;
    std::vector<LevelReport> reports_;
};

}  // namespace engine
