/*
 * Writes a running game's events, scene loads, level reports, log warnings and periodic state
 * snapshots as lines of JSON. The constructor opens the file and hooks into each source; from then
 * on a callback builds its line on top of stamp() and hands it to write(), which buffers it in the
 * C stream. afterFrame() pushes that buffer out and decides when a snapshot is due. The snapshot
 * reads the managers' current instances, so it also works where no level is running.
 */
#include "app/trace.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include <unistd.h>

#include <fmt/format.h>
#include <spdlog/sinks/base_sink.h>

#include "engine/core/engine.h"
#include "engine/core/file_replace.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/publisher/publisher.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/progression/chapter_manager.h"
#include "game/progression/player_level_manager.h"
#include "game/squad/squad.h"
#include "game/squad/squad_card.h"
#include "game/squad/squad_container.h"
#include "game/core/scene_index.h"

using json = nlohmann::ordered_json;

class Trace::LogSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit LogSink(Trace& trace) : trace_(trace) {}

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        trace_.writeLog(msg.level, std::string(msg.payload.data(), msg.payload.size()));
    }
    // Nothing to do here: log lines share the trace's stream, which afterFrame() and flush() push
    // out.
    void flush_() override {}

private:
    Trace& trace_;
};

// The file is opened before anything is hooked up, because a constructor that throws gets no
// destructor call to unhook it again.
Trace::Trace(engine::Engine& engine, const std::filesystem::path& file)
    : engine_(engine), publisher_(engine::Publisher::current()) {
    std::string failure;
    const int fd = engine::openForWriting(file, failure);
    if (fd < 0) throw std::runtime_error(fmt::format("cannot write the trace file: {}", failure));
    out_ = ::fdopen(fd, "w");
    if (!out_) {
        // Saved first, since close() may overwrite errno. The descriptor is still ours to close
        // here; once fdopen() succeeds, the stream owns it.
        const int err = errno;
        ::close(fd);
        throw std::runtime_error(fmt::format("cannot write the trace file {}: {}", file.string(), std::strerror(err)));
    }
    // A single slot, not a list: a second trace would take the events away from the first.
    EventManager::raiseObserver = [this](const char* event, const json& args) {
        json line = stamp();
        line["ev"] = event;
        line["args"] = args;
        write(std::move(line));
    };
    engine_.scenes().loaded.add(engine::Delegate<const engine::Scene&>::of<&Trace::onSceneLoaded>(this));
    publisher_.reported.add<&Trace::onReport>(this);
    logSink_ = std::make_shared<LogSink>(*this);
    engine::log::addSink(logSink_);
}

// Every source is detached before the stream closes, so no late callback can write to a closed
// file.
Trace::~Trace() {
    engine::log::removeSink(logSink_);
    publisher_.reported.remove<&Trace::onReport>(this);
    engine_.scenes().loaded.remove(engine::Delegate<const engine::Scene&>::of<&Trace::onSceneLoaded>(this));
    EventManager::raiseObserver = nullptr;
    std::fclose(out_);
}

json Trace::stamp() const {
    const double t = engine_.time().time();
    json line = {{"f", engine_.time().frameCount()}, {"t", t}};
    // Null until the Game scene has first loaded, then the time since its latest load: loaded at
    // 10.0, a line at 12.5 gets 2.5.
    line["lt"] = gameSceneLoadedAt_ < 0.0 ? json(nullptr) : json(t - gameSceneLoadedAt_);
    return line;
}

void Trace::write(json line) {
    // No indentation keeps the object on one line, and invalid UTF-8 is replaced where the default
    // handler would throw.
    const std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputc('\n', out_);
}

void Trace::writeLog(spdlog::level::level_enum level, const std::string& text) {
    if (level < spdlog::level::warn) return;
    json line = stamp();
    line["log"] = text;
    const auto name = spdlog::level::to_string_view(level);
    line["level"] = std::string(name.data(), name.size());
    write(std::move(line));
}

void Trace::onSceneLoaded(const engine::Scene& scene) {
    // Set before stamp(), so the Game scene's own line already has an lt of 0.
    if (scene.index() == static_cast<int>(SceneIndex::Game)) gameSceneLoadedAt_ = engine_.time().time();
    json line = stamp();
    line["scene"] = scene.name();
    line["index"] = scene.index();
    write(std::move(line));
}

void Trace::onReport(const engine::LevelReport& report) {
    json line = stamp();
    // The fields join the stamp at the top level; one named like a stamp key would replace it.
    line.update(report.fields());
    write(std::move(line));
}

// The stream's error flag is sticky, so an earlier failed write still counts after a flush that
// works.
bool Trace::flush() { return std::fflush(out_) == 0 && !std::ferror(out_); }

void Trace::afterFrame() {
    // Once per frame, so a run that crashes still leaves its trace up to the last frame.
    std::fflush(out_);
    // The tolerance lets a sum of frame times that lands a hair under the second count as reaching
    // it.
    if (engine_.time().time() + 1e-9 < nextSnapshotAt_) return;
    // Steps from the due time, not from now, so snapshots don't drift. After a jump from 0.9 to
    // 3.5, those due at 1, 2 and 3 come out on three successive frames.
    nextSnapshotAt_ += 1.0;
    writeSnapshot();
}

void Trace::writeSnapshot() {
    json scenes = json::array();
    for (const auto& s : engine_.scenes().open()) scenes.push_back(s->name());
    json kept = json::array();
    for (engine::SceneObject* o : engine_.scenes().persistent().roots()) kept.push_back({{"obj", o->name()}, {"id", o->id()}});
    json line = stamp();
    line["snapshot"] = {{"scenes", scenes},
                        {"kept", kept},
                        {"isPaused", GameManager::isPaused()},
                        {"isFinished", GameManager::isFinished()},
                        {"level", levelState()},
                        {"squad", squadState()},
                        {"player", playerState()}};
    write(std::move(line));
}

json Trace::levelState() {
    ChapterManager* chapter = ChapterManager::instance.get();
    if (!chapter) return nullptr;
    // The kill counts are static and readable without a manager; the check above keeps them out
    // when none exists.
    return {{"chapterIndex", chapter->ChapterIndex},       {"kills", ChapterManager::KillCount},
            {"killTarget", ChapterManager::EnemeyCount},   {"enemiesAlive", chapter->EnemiesAlive()},
            {"bossAlive", chapter->BossAlive()},           {"chapterPower", chapter->chapterPower}};
}

json Trace::playerState() {
    const PlayerLevelManager* manager = PlayerLevelManager::instance.get();
    if (!manager) return nullptr;
    return {{"level", PlayerLevelManager::PlayerLevel}, {"expRatio", manager->ExpRatio()}};
}

json Trace::squadState() {
    json members = json::array();
    const SquadContainer* squad = SquadContainer::instance.get();
    if (!squad) return members;
    for (Squad* member : squad->squadsList) {
        const glm::vec3 at = member->GetPos();
        members.push_back({{"type", kSquadTypeNames.of(member->squadCard()->heroType)},
                           {"hp", member->CurrentHP()},
                           {"x", at.x},
                           {"z", at.z}});
    }
    return members;
}
