/*
 * Writes a running text report of each game level: progress lines while it is played and one
 * result line when it ends. A scene load starts a level's record and hooks the hub's events, which
 * supply the result and player level, while `afterFrame` polls for the progress lines. Game times
 * come from the engine's clock and wall times from the clock passed in.
 */
#include "app/level_log.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/core/event_manager.h"
#include "game/core/scene_index.h"
#include "game/progression/chapter_manager.h"
#include "game/squad/squad_container.h"

LevelLog::LevelLog(engine::Engine& engine, std::FILE* out, Clock clock)
    : engine_(engine), out_(out), clock_(std::move(clock)) {
    engine_.scenes().loaded.add(engine::Delegate<const engine::Scene&>::of<&LevelLog::onSceneLoaded>(this));
}

LevelLog::~LevelLog() {
    engine_.scenes().loaded.remove(engine::Delegate<const engine::Scene&>::of<&LevelLog::onSceneLoaded>(this));
    // The hub's events are emptied when a game scene unloads; a log that goes first takes
    // itself off them.
    EventManager::onLevelCompleted.remove<&LevelLog::onLevelCompleted>(this);
    EventManager::onPlayerLevelUp.remove<&LevelLog::onPlayerLevelUp>(this);
}

void LevelLog::onSceneLoaded(const engine::Scene& scene) {
    inLevel_ = scene.index() == static_cast<int>(SceneIndex::Game);
    if (!inLevel_) return;
    // The scene's creation steps have run, so its hub is the one this level raises on.
    EventManager::onLevelCompleted.add<&LevelLog::onLevelCompleted>(this);
    EventManager::onPlayerLevelUp.add<&LevelLog::onPlayerLevelUp>(this);
    ended_ = false;
    levelStart_ = engine_.time().time();
    wallStart_ = clock_();
    nextProgress_ = kProgressEvery;
    // Stands until the first level-up event brings a new number.
    playerLevel_ = 1;
}

// Keeps counting after the result, until another scene loads.
double LevelLog::levelSeconds() const { return inLevel_ ? engine_.time().time() - levelStart_ : 0.0; }

// Measured from the latest result, even once the next level has begun; 0 until a first level has
// ended.
double LevelLog::secondsSinceEnd() const { return levelsEnded_ > 0 ? engine_.time().time() - endedAt_ : 0.0; }

void LevelLog::onPlayerLevelUp(int level) { playerLevel_ = level; }

void LevelLog::onLevelCompleted(bool isSuccess) {
    // Only the first result of a level counts, as only the first is shown.
    if (ended_ || !inLevel_) return;
    ended_ = true;
    endedAt_ = engine_.time().time();
    // Counts results over the whole run, so a retried chapter gets a new level number.
    ++levelsEnded_;
    const std::chrono::duration<double> wall = clock_() - wallStart_;
    fmt::print(out_, "level {}  chapter {}  {:<4}  kills {}  player level {}  game {:.1f} s  wall {:.1f} s\n", levelsEnded_,
               ChapterManager::ChapterLevel, isSuccess ? "WIN" : "LOSS", ChapterManager::KillCount, playerLevel_,
               levelSeconds(), wall.count());
    std::fflush(out_);
}

void LevelLog::afterFrame() {
    if (!inLevel_ || ended_) return;
    const double seconds = levelSeconds();
    // The small tolerance lets a frame count as on time when summed frame steps land a hair under
    // the mark.
    if (seconds + 1e-9 < nextProgress_) return;
    // Stepping from the mark, not from the current time, keeps a late frame from shifting later
    // ones. After a jump over several marks, each call prints one line until it catches up.
    nextProgress_ += kProgressEvery;
    const SquadContainer* squad = SquadContainer::instance.get();
    const ChapterManager* chapter = ChapterManager::instance.get();
    fmt::print(out_, "  {:6.0f} s  kills {}/{}  squad {}  player level {}  enemies {}", seconds, ChapterManager::KillCount,
               ChapterManager::EnemeyCount, squad ? squad->squadsList.size() : 0, playerLevel_,
               chapter ? chapter->EnemiesAlive() : 0);
    if (chapter && chapter->BossAlive()) fmt::print(out_, "  boss {:.0f} hp", chapter->BossHP());
    fmt::print(out_, "\n");
    std::fflush(out_);
}
