#pragma once
// ChapterManager: the level as one chapter. It picks the chapter from the stored chapter index,
// sends that chapter's enemies at the squad in waves that grow with the chapter power, counts
// kills toward the kill target, summons the chapter's boss there, and stores the next index
// when the level is won. The stored index ("ChapterIndex" in the preferences) is the only
// progress the game keeps between runs.
//
// The statics keep their values across reloads of the game scene; every creation sets
// KillCount, ChapterLevel and EnemeyCount afresh. Waves and power growth stop while the game is
// paused (a flag: time runs on), so an interval that ran out during a pause lets its wave out
// as soon as the pause ends.

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

class ChapterData;
class Enemy;
class EnemyCard;
class FloatValue;

class ChapterManager : public engine::Component {
public:
    // Authored by the scene: a chapter set here is played whatever the stored index says.
    const ChapterData* chapterData = nullptr;
    const FloatValue* enemySpawnCount = nullptr;     // enemies per wave at chapter power 1
    const FloatValue* chapterEnemy = nullptr;        // scale of the kill target
    const FloatValue* enemySpawnInterval = nullptr;  // seconds between waves
    const FloatValue* waveIncreaseSpeed = nullptr;   // chapter power gained per unpaused second

    // The manager of the running level, set at its creation; read it through `instance.get()`,
    // since it stays pointing at a destroyed one until the next level's is made.
    inline static engine::Ref<ChapterManager> instance;
    inline static int ChapterLevel = 0;  // the chapter number the player sees: ChapterIndex + 1
    inline static int EnemeyCount = 0;   // the kill target (the name has always been spelled so)
    inline static int KillCount = 0;     // enemies killed this level, the boss among them

    bool bossTriggered = false;
    int ChapterIndex = 0;      // the index this level plays, as read at creation
    float chapterPower = 1.0f;  // sets wave size and how strong new enemies may be

    void onEnemyDie(Enemy* enemy);
    void onLevelCompleted(bool isSuccess);
    void SpawnEnemy(const EnemyCard* enemyCard);
    void SpawnBoss(const EnemyCard* enemyCard);

    // Enemies (and the boss) made this level and not killed yet.
    int EnemiesAlive() const;
    // The boss has been summoned and stands.
    bool BossAlive() const;
    // The boss's hit points; 0 before it comes and once it is dead.
    float BossHP() const;

protected:
    void onCreate() override;
    void onStart() override;
    void onFixedUpdate() override;

private:
    engine::Routine SpawnWaves();
    // A fighter of `enemyCard` at a spawn point, activated at `powerIndex`; nullptr (said in
    // the log) when the card's template makes no enemy.
    Enemy* spawn(const EnemyCard* enemyCard, int powerIndex);

    int spawned_ = 0;
    engine::Ref<Enemy> boss_;
};
