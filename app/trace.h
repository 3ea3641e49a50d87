#pragma once
// The run's trace: one JSON object per line, for tools that replay, compare and check runs.
// The format is documented in docs/trace.md; extend it, never change what a field means.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>
#include <spdlog/common.h>
#include <spdlog/sinks/sink.h>

namespace engine {
class Engine;
class Publisher;
class Scene;
struct LevelReport;
}  // namespace engine

class Trace {
public:
    // Opens `file` for writing; throws std::runtime_error naming the file when it cannot.
    // Listens to the publisher kit current then (engine::Publisher::current()) for the level
    // reports; it must outlive the trace.
    Trace(engine::Engine& engine, const std::filesystem::path& file);
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
    ~Trace();

    // Called by the program once per frame, after the frame ran: writes the state snapshot
    // whenever another second of game time has passed.
    void afterFrame();
    // Pushes what was written to the file; false when any write has failed.
    bool flush();
    // Writes a log line said before the trace opened, as the trace would have had it then;
    // lines below warning level are left out, as always.
    void writeLog(spdlog::level::level_enum level, const std::string& text);

private:
    class LogSink;

    void onSceneLoaded(const engine::Scene& scene);
    void onReport(const engine::LevelReport& report);
    void write(nlohmann::ordered_json line);
    nlohmann::ordered_json stamp() const;
    void writeSnapshot();
    // The snapshot's level, squad and player: null, [] and null outside a level.
    static nlohmann::ordered_json levelState();
    static nlohmann::ordered_json squadState();
    static nlohmann::ordered_json playerState();

    engine::Engine& engine_;
    engine::Publisher& publisher_;
    std::FILE* out_ = nullptr;
    double gameSceneLoadedAt_ = -1.0;
    double nextSnapshotAt_ = 1.0;
    std::shared_ptr<spdlog::sinks::sink> logSink_;
};
