// The boss against a real squad: its bomb behind the leader's back under a warning circle, its
// entrance, and the win its death brings.

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "tests/game/squad/arena_fixture.h"

namespace {

// A boss is set against a squad and time is stepped by frames, while the tests read hit points,
// the warning circle and the global events. The ranged fight follows one bomb from the circle's
// appearance to the damage, the second test follows a kill through to the win and the pause, and
// the last watches a boss that was given its card by hand make its entrance. The circle is looked
// up by name and held as a reference that turns false when it goes, which is how the tests time
// the flight.
class BossFight : public arenatest::ArenaTest {
protected:
    // The warning circle on the field, or none.
    engine::Ref<engine::SceneObject> circle() {
        // A destroyed object can still be listed until the frame ends, so the name alone is not
        // enough.
        for (const auto& o : scene().objects())
            if (o->name() == kCircle && !o->isDestroyed()) return engine::Ref<engine::SceneObject>(*o);
        return {};
    }
};

TEST_F(BossFight, ARangedBossMarksTwoUnitsBehindTheLeaderAndItsBombHurtsOnlyThoseOverlappingItsReach) {
    squad();
    // The bomb lands at (0, 0, -2); hit capsules are 0.4 thick, so a member overlaps the
    // 3-unit reach up to 3.4 from its centre.
    arenatest::RecordingSquad& leader = member(0);
    arenatest::RecordingSquad& near = join({0.0f, 0.0f, 1.2f});   // 3.2 from the centre
    arenatest::RecordingSquad& beside = join({3.3f, 0.0f, -2.0f});  // 3.3
    arenatest::RecordingSquad& clear = join({0.0f, 0.0f, 2.0f});  // 4
    arenatest::RecordingSquad& behind = join({0.0f, 0.0f, -5.6f});  // 3.6

    // A reach of 30 covers the 12 units to the leader, so the boss can throw from where it stands.
    EnemyCard card = enemyCard(30.0f, 2.0f);
    card.stats.DamageRadius = 3.0f;
    card.isRanged = true;
    card.projectilePrefab = engine::Templates::find(kBomb);
    card.projectileSpeed = 8.0f;  // from 2 units ahead of the boss: 8 units, a second
    card.projectileArcYMag = 1.0f;
    Boss& boss = enemy<Boss>(card, {0.0f, 0.0f, -12.0f});

    // The first decision comes one interval in, 2 s or 128 frames, so 200 leaves room without
    // hanging if no bomb is thrown.
    int waited = 0;
    while (!circle() && waited < 200) {
        frame();
        ++waited;
    }
    const engine::Ref<engine::SceneObject> marked = circle();
    ASSERT_TRUE(marked) << "no warning circle";
    EXPECT_EQ(marked->transform().position(), glm::vec3(0.0f, 0.0f, -2.0f));
    // Twice the DamageRadius of 3, so the scale follows the blast's width rather than its radius.
    EXPECT_EQ(marked->transform().localScale(), glm::vec3(6.0f));

    std::vector<arenatest::RecordingSquad*> everyone{&leader, &near, &beside, &clear, &behind};
    int flight = 0;
    while (marked && flight < 100) {
        // Checked before each frame, not after the last one, so damage may land in the very frame
        // that removes the circle but no earlier.
        for (const auto* m : everyone) ASSERT_EQ(m->CurrentHP(), 100.0f) << "hurt before the circle went";
        frame();
        ++flight;
    }
    // One second is 64 frames; the bounds leave a few frames for the throw and the landing.
    EXPECT_GE(flight, 63) << "the circle shows while the bomb flies";
    EXPECT_LE(flight, 67);
    // Everyone in reach loses the same 7 points: the leader at 2 units from the centre as much as
    // the member at 3.3.
    EXPECT_EQ(leader.CurrentHP(), 93.0f);
    EXPECT_EQ(near.CurrentHP(), 93.0f);
    EXPECT_EQ(beside.CurrentHP(), 93.0f);
    EXPECT_EQ(clear.CurrentHP(), 100.0f);
    EXPECT_EQ(behind.CurrentHP(), 100.0f);
    EXPECT_EQ(boss.CurrentHP(), 30.0f) << "its own blast spares it";
}

TEST_F(BossFight, KillingTheBossWinsTheLevelAndPausesTheGameASecondLater) {
    squad();
    // With an interval of 5 s the boss makes no decision during the 65 frames stepped here, so
    // only its death raises events.
    Boss& boss = enemy<Boss>(enemyCard(0.0f, 5.0f), {0.0f, 0.0f, -10.0f});
    std::vector<std::string> heard;
    auto onEnemyDie = [&](Enemy* e) { heard.push_back(e == &boss ? "onEnemyDie(boss)" : "onEnemyDie"); };
    auto onLevelCompleted = [&](bool won) { heard.push_back(won ? "onLevelCompleted(true)" : "onLevelCompleted(false)"); };
    auto onPause = [&](bool paused) { heard.push_back(paused ? "onPause(true)" : "onPause(false)"); };
    EventManager::onEnemyDie.add(engine::Delegate<Enemy*>::of(&onEnemyDie));
    EventManager::onLevelCompleted.add(engine::Delegate<bool>::of(&onLevelCompleted));
    EventManager::onPause.add(engine::Delegate<bool>::of(&onPause));

    boss.GetDamage(fighttest::LevelTest::hit(30.0f));
    // No frame has passed yet: both events are raised inside GetDamage, the death before the win.
    EXPECT_THAT(heard, testing::ElementsAre("onEnemyDie(boss)", "onLevelCompleted(true)"));
    EXPECT_TRUE(GameManager::isFinished());
    frames(63);
    EXPECT_EQ(heard.size(), 2u);
    frames(2);
    EXPECT_THAT(heard, testing::ElementsAre("onEnemyDie(boss)", "onLevelCompleted(true)", "onPause(true)"));
    EXPECT_TRUE(GameManager::isPaused());
    // The events are static and outlast this test, while the delegates refer to its local lambdas.
    // For onPause only this test's handler is taken off, which leaves other subscribers in place.
    EventManager::onEnemyDie.clear();
    EventManager::onLevelCompleted.clear();
    EventManager::onPause.remove(engine::Delegate<bool>::of(&onPause));
}

TEST_F(BossFight, AHandPlacedBossEntersOnItsFirstFrameReadyToFight) {
    const EnemyCard card = enemyCard(0.0f, 5.0f);
    engine::SceneObject& o = make("Boss");
    Boss& boss = o.addComponent<Boss>();
    // The card is set after the component is created but before the first frame, which is when the
    // boss activates itself from it.
    boss.test_enemyCard = &card;
    std::vector<float> spawnedAt;  // the entering boss's hit points
    auto onBossSpawned = [&](Boss* b) {
        EXPECT_EQ(b, &boss);
        spawnedAt.push_back(b->CurrentHP());
    };
    EventManager::onBossSpawned.add(engine::Delegate<Boss*>::of(&onBossSpawned));
    EXPECT_TRUE(spawnedAt.empty()) << "not before its first frame";
    frame();
    EXPECT_THAT(spawnedAt, testing::ElementsAre(30.0f)) << "activated first, so its health bar starts full";
    // Further frames must not announce the boss again.
    frames(3);
    EXPECT_EQ(spawnedAt.size(), 1u);
}

}  // namespace
