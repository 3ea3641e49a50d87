#pragma once
// LevelLog: the account a run gives of the levels it plays, one line per level as it ends:
//
//   level 1  chapter 1  WIN   kills 412  player level 9  game 312.4 s  wall 1.9 s
//
// (game time from the level's scene load to its end; wall time the same span on the clock),
// and a progress line every ten seconds of a running level's game time. It only listens: to
// the scene loads, and to the hub's level end and level-ups of each game scene.

#include <chrono>
#include <cstdio>
#include <functional>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

class LevelLog {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr double kProgressEvery = 10.0;  // seconds of a level's game time

    LevelLog(engine::Engine& engine, std::FILE* out, Clock clock);
    LevelLog(const LevelLog&) = delete;
    LevelLog& operator=(const LevelLog&) = delete;
    ~LevelLog();

    // Called once per frame, after it ran: the progress line, when one is due.
    void afterFrame();

    // Levels that have ended (won or lost) in this run.
    int levelsEnded() const { return levelsEnded_; }
    // Game seconds since the running level's scene loaded; 0 outside a level.
    double levelSeconds() const;
    // Game seconds since the last level ended; 0 before any has.
    double secondsSinceEnd() const;

private:
    void onSceneLoaded(const engine::Scene& scene);
    void onLevelCompleted(bool isSuccess);
    void onPlayerLevelUp(int level);

    engine::Engine& engine_;
    std::FILE* out_;
    Clock clock_;
    bool inLevel_ = false;
    bool ended_ = false;  // the running level's result is in
    double levelStart_ = 0.0;
    double endedAt_ = 0.0;
    std::chrono::steady_clock::time_point wallStart_;
    double nextProgress_ = kProgressEvery;
    int playerLevel_ = 1;
    int levelsEnded_ = 0;
};
