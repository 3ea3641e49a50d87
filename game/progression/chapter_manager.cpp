#include "game/progression/chapter_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/prefs/prefs.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_card.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/progression/chapter_data.h"
#include "game/progression/float_value.h"
#include "game/squad/squad_container.h"
#include "game/toolkit/nimbo_engine.h"

namespace {

constexpr const char* kChapterIndexKey = "ChapterIndex";
// A stored index past this is no player's progress but a hand-edited file.
constexpr int kMaxStoredChapterIndex = 1'000'000;
constexpr float kSpawnRingInner = 10.0f;
constexpr float kSpawnRingOuter = 20.0f;
// Kill targets are counted in whole enemies; past this a level could not be played out.
constexpr float kMaxChapterEnemy = 1'000'000.0f;
// More enemies in one wave than this no arena holds.
constexpr float kMostPerWave = 10'000.0f;
// A wave this long after the last is as far apart as a level can bear: past it the squad has
// cleared the arena and stands waiting.
constexpr float kMostSecondsBetweenWaves = 60.0f;
// Chapter power a second: past this, waves are as large as any arena holds within seconds.
constexpr float kMostPowerPerSecond = 100.0f;

// The level must keep bringing enemies until the kill target: a wave every frame, or waves of
// nobody, or too far apart, or shrinking, would make a level that never ends; a kill target must
// be a count the level can reach. A value out of its bounds is the designer's mistake, so the
// load stops naming it rather than playing some other number.
void checkTuning(const FloatValue& spawnCount, const FloatValue& spawnInterval, const FloatValue& chapterEnemy,
                 const FloatValue& increaseSpeed) {
    // Written as "not within", so NaN is refused too.
    if (!(spawnInterval.Value() > 0.0f && spawnInterval.Value() <= kMostSecondsBetweenWaves))
        spawnInterval.Refuse(fmt::format("must be more than 0 and at most {} seconds between waves, not {}",
                                         kMostSecondsBetweenWaves, spawnInterval.Value()));
    // Fewer than one would leave the first waves empty, and all of them without growth.
    if (!(spawnCount.Value() >= 1.0f && spawnCount.Value() <= kMostPerWave))
        spawnCount.Refuse(
            fmt::format("must be from 1 to {} enemies a wave, not {}", kMostPerWave, spawnCount.Value()));
    if (!(chapterEnemy.Value() >= 0.0f && chapterEnemy.Value() <= kMaxChapterEnemy))
        chapterEnemy.Refuse(
            fmt::format("must be from 0 to {} for the kill target, not {}", kMaxChapterEnemy, chapterEnemy.Value()));
    // Below 0 the waves would dwindle to none. The bound above also keeps the power's whole part
    // within an int however long the level runs: a step's growth of at most 2 stops adding to a
    // float long before 2^31.
    if (!(increaseSpeed.Value() >= 0.0f && increaseSpeed.Value() <= kMostPowerPerSecond))
        increaseSpeed.Refuse(fmt::format("must be from 0 to {} chapter power a second, not {}", kMostPowerPerSecond,
                                         increaseSpeed.Value()));
}

// The chapter index to play for the stored one. The game only ever stores an index it played
// plus one; anything else was edited by hand, and the player still gets a chapter to play: the
// first for a negative index, and for one past any real progress the same place in the cycle of
// chapters that the index would have reached, without the chapter number running past an int.
// (A value that is no int at all the store reads as 0, and says so itself.)
int playableIndex(int stored, const engine::Prefs& prefs) {
    if (stored < 0) {
        engine::log::warn("preferences {}: \"{}\" is {}, which is no chapter; playing chapter 1", prefs.file().string(),
                          kChapterIndexKey, stored);
        return 0;
    }
    if (stored > kMaxStoredChapterIndex) {
        const int chapters = static_cast<int>(ChapterData::GetAll().size());
        const int wrapped = stored % chapters;
        engine::log::warn("preferences {}: \"{}\" is {}, past any chapter a player reaches; playing chapter {}, where it "
                          "falls in the cycle of {} chapters",
                          prefs.file().string(), kChapterIndexKey, stored, wrapped + 1, chapters);
        return wrapped;
    }
    return stored;
}

// Somewhere on the ring of 10 to 20 units around the squad, at its height: out of its reach on
// arrival, but not so far that the wave takes long to close in.
glm::vec3 spawnPoint() {
    const glm::vec3 direction = NimboEngine::RandomV3_XZ();
    return SquadContainer::Pos + direction * engine::Engine::get().random().range(kSpawnRingInner, kSpawnRingOuter);
}

}  // namespace

void ChapterManager::onCreate() {
    instance = this;
    KillCount = 0;
    checkTuning(*enemySpawnCount, *enemySpawnInterval, *chapterEnemy, *waveIncreaseSpeed);

    const engine::Prefs& prefs = engine::Prefs::current();
    ChapterIndex = playableIndex(prefs.getInt(kChapterIndexKey, 0), prefs);
    ChapterLevel = ChapterIndex + 1;
    // In single precision, as the kill targets have always been worked out: chapter 1 of a
    // scale of 100 is 47, chapter 8 is 100.
    EnemeyCount = static_cast<int>(engine::math::log10(static_cast<float>(ChapterLevel + 2)) * chapterEnemy->Value());

    EventManager::onEnemyDie.add<&ChapterManager::onEnemyDie>(this);
    EventManager::onLevelCompleted.add<&ChapterManager::onLevelCompleted>(this);

    if (!chapterData) {
        // The chapters repeat in a cycle while the chapter number rises; a repeated one has a
        // larger kill target than on its first visit.
        const auto& chapters = ChapterData::GetAll();
        chapterData = chapters[static_cast<std::size_t>(ChapterIndex) % chapters.size()].get();
    }
}

void ChapterManager::onStart() { startRoutine(SpawnWaves()); }

void ChapterManager::onFixedUpdate() {
    // The end of the level does not stop the growth; the pause that follows it does.
    if (!GameManager::isPaused())
        chapterPower += engine::Engine::get().time().fixedDeltaTime() * waveIncreaseSpeed->Value();
}

engine::Routine ChapterManager::SpawnWaves() {
    // The squad gets its first member and the level its first frames before anyone arrives.
    co_await engine::Wait::endOfFrame();
    co_await engine::Wait::endOfFrame();
    // Read once: a level keeps the rhythm it started with.
    const engine::Wait interval = engine::Wait::seconds(enemySpawnInterval->Value());
    engine::Random& random = engine::Engine::get().random();
    for (;;) {
        while (GameManager::isPaused()) co_await engine::Wait::nextFrame();
        // A level left running for hours grows its power without end: the wave stops growing
        // where no arena holds more, and the count stays a number an int can carry.
        int waveSize = static_cast<int>(std::min(enemySpawnCount->Value() * chapterPower, kMostPerWave));
        // Once the boss is in, the waves thin out so the fight is about it.
        if (bossTriggered) waveSize /= 3;
        const int kinds = static_cast<int>(chapterData->enemies.size());
        for (int i = 0; i < waveSize; ++i) SpawnEnemy(chapterData->enemies[static_cast<std::size_t>(random.range(0, kinds))]);
        co_await interval;
    }
}

void ChapterManager::SpawnEnemy(const EnemyCard* enemyCard) {
    // Any power level up to the whole chapter power: a wave mixes weak and strong.
    const int powerIndex = engine::Engine::get().random().range(1, static_cast<int>(std::floor(chapterPower)) + 1);
    spawn(enemyCard, powerIndex);
}

void ChapterManager::SpawnBoss(const EnemyCard* enemyCard) { boss_ = spawn(enemyCard, 1); }

Enemy* ChapterManager::spawn(const EnemyCard* enemyCard, int powerIndex) {
    Enemy* enemy = enemyCard->Instantiate<Enemy>(spawnPoint());
    if (!enemy) {
        engine::log::error("enemy card \"{}\": its template \"{}\" makes no enemy", enemyCard->name,
                           enemyCard->prefab->name());
        return nullptr;
    }
    enemy->Activate(enemyCard, powerIndex, nullptr);
    ++spawned_;
    return enemy;
}

int ChapterManager::EnemiesAlive() const { return spawned_ - KillCount; }

bool ChapterManager::BossAlive() const {
    Enemy* boss = boss_.get();
    return boss && !boss->IsDeath();
}

float ChapterManager::BossHP() const { return BossAlive() ? boss_.get()->CurrentHP() : 0.0f; }

void ChapterManager::onEnemyDie(Enemy*) {
    ++KillCount;
    if (!bossTriggered && KillCount >= EnemeyCount) {
        SpawnBoss(chapterData->boss);
        bossTriggered = true;
    }
    // Not limited: it passes 1 with the kills after the target, the boss's among them.
    EventManager::Fire_onChapterCompleteRatio(static_cast<float>(KillCount) / static_cast<float>(EnemeyCount));
}

void ChapterManager::onLevelCompleted(bool isSuccess) {
    if (!isSuccess) return;  // a lost level replays the same chapter
    engine::Prefs& prefs = engine::Prefs::current();
    // The index read at creation, so a second success in the same level stores the same number.
    prefs.setInt(kChapterIndexKey, ChapterIndex + 1);
    // On disk at once: progress must survive the player closing the app on the result panel.
    prefs.save();
}
