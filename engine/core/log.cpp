/*
 * Builds the shared logger on first use and records lines through sinks attached to it. A Capture
 * adds its own sink when constructed and takes it out when destroyed; in between, the logger
 * passes lines to that sink, whose vector the query methods read.
 */
#include "engine/core/log.h"

#include <algorithm>

#include <spdlog/sinks/stdout_color_sinks.h>

namespace engine::log {

namespace {
std::shared_ptr<spdlog::logger> makeLogger() {
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    console->set_pattern("[%l] %v");
    auto logger = std::make_shared<spdlog::logger>("engine", console);
    // The logger's own level would drop lines before any sink saw them, so filtering is left to
    // the sinks.
    logger->set_level(spdlog::level::trace);
    logger->flush_on(spdlog::level::warn);
    return logger;
}
}  // namespace

spdlog::logger& get() {
    static std::shared_ptr<spdlog::logger> logger = makeLogger();
    return *logger;
}

void addSink(spdlog::sink_ptr sink) { get().sinks().push_back(std::move(sink)); }

void removeSink(const spdlog::sink_ptr& sink) {
    auto& sinks = get().sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

// The console sink is at the front because makeLogger puts it there and addSink only appends.
void setConsoleLevel(spdlog::level::level_enum level) { get().sinks().front()->set_level(level); }

class Capture::Sink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<Line> lines;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // The payload is a view into memory that is only good during this call, so the text is
        // copied.
        lines.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
};

Capture::Capture() : sink_(std::make_shared<Sink>()) { addSink(sink_); }
Capture::~Capture() { removeSink(sink_); }

std::vector<Line> Capture::lines() const { return sink_->lines; }

std::vector<std::string> Capture::texts() const {
    std::vector<std::string> out;
    for (const auto& l : sink_->lines) out.push_back(l.text);
    return out;
}

bool Capture::contains(const std::string& text) const {
    return std::any_of(sink_->lines.begin(), sink_->lines.end(), [&](const Line& l) { return l.text == text; });
}

void Capture::clear() { sink_->lines.clear(); }

}  // namespace engine::log
