#pragma once
// The engine log: one spdlog logger shared by engine and game. Lines go to stderr; tests and
// the trace writer attach extra sinks to see exactly what was written.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace engine::log {

spdlog::logger& get();

template <class... A> void info(fmt::format_string<A...> f, A&&... a) { get().info(f, std::forward<A>(a)...); }
template <class... A> void warn(fmt::format_string<A...> f, A&&... a) { get().warn(f, std::forward<A>(a)...); }
template <class... A> void error(fmt::format_string<A...> f, A&&... a) { get().error(f, std::forward<A>(a)...); }

void addSink(spdlog::sink_ptr sink);
void removeSink(const spdlog::sink_ptr& sink);

// Keeps the stderr sink from printing (tests that provoke errors on purpose); the log itself
// and every attached sink still see each line.
void setConsoleLevel(spdlog::level::level_enum level);

struct Line {
    spdlog::level::level_enum level;
    std::string text;
};

// Records every line written while it is alive.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Line> lines() const;
    std::vector<std::string> texts() const;
    bool contains(const std::string& text) const;
    void clear();

private:
    class Sink;
    std::shared_ptr<Sink> sink_;
};

}  // namespace engine::log
