// Enemies against a real squad: when they decide, how they walk and turn, when their blows land,
// and how they stand while the game is paused or over.

#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "tests/game/squad/arena_fixture.h"

namespace {

// An enemy that counts the attacks its decisions start.
class CountingEnemy : public Enemy {
public:
    int attacks = 0;
    void Attack() override {
        ++attacks;
        Enemy::Attack();
    }
};

class EnemyFight : public arenatest::ArenaTest {
protected:
    // Frames until the enemy's first decision (it faces somewhere); fails the test after `most`.
    int untilDecided(const Enemy& e, int most = 2000) {
        for (int n = 1; n <= most; ++n) {
            frame();
            if (glm::dot(e.look, e.look) > 0.0f) return n;
        }
        ADD_FAILURE() << "no decision in " << most << " frames";
        return most;
    }
    static bool sameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f; }
};

TEST_F(EnemyFight, AnEnemyStrikesALeaderAtMostItsAttackDistanceAwayHeightIncludedAndElseWalksAtIt) {
    struct Case {
        glm::vec3 toLeader;
        bool strikes;
    };
    const Case cases[] = {
        {{2.0f, 0.0f, 0.0f}, true},    // exactly in reach: the test is "at most"
        {{0.0f, 0.0f, -2.0f}, true},
        {{0.0f, 2.0f, 0.0f}, true},    // straight above counts as well
        {{0.0f, 0.0f, 2.01f}, false},
        {{2.0f, 0.5f, 0.0f}, false},   // flat in reach, but height is part of the distance
    };
    squad({.maxHP = 1000.0f});
    const EnemyCard card = enemyCard(2.0f, 5.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "leader at (" << c.toLeader.x << ", " << c.toLeader.y << ", " << c.toLeader.z << ")");
        const float hp = member(0).CurrentHP();
        Enemy& e = enemy(card, -c.toLeader);
        untilDecided(e);
        EXPECT_NEAR(glm::distance(e.look, c.toLeader), 0.0f, 1e-5f);
        if (c.strikes) EXPECT_EQ(e.forward, glm::vec3(0.0f));
        else EXPECT_NEAR(glm::distance(e.forward, glm::normalize(c.toLeader)), 0.0f, 1e-5f);
        frames(24);  // past the wind-up
        EXPECT_EQ(member(0).CurrentHP(), c.strikes ? hp - 7.0f : hp);
        e.object().destroy();
        frame();
    }
}

TEST_F(EnemyFight, AFreshEnemyStandsItsFirstIntervalThenWalksAtWhereTheLeaderWasAndTurnsTowardIt) {
    squad();
    Enemy& e = enemy(enemyCard(1.0f, 1.0f, 3.0f), {6.0f, 0.0f, 0.0f});
    const glm::quat unturned = e.transform().rotation();

    frames(60);  // most of a second
    EXPECT_EQ(e.forward, glm::vec3(0.0f));
    EXPECT_EQ(e.GetPos(), glm::vec3(6.0f, 0.0f, 0.0f));
    EXPECT_TRUE(sameRotation(e.transform().rotation(), unturned));
    EXPECT_LE(untilDecided(e), 8) << "the first decision comes one interval in";
    EXPECT_EQ(e.forward, glm::vec3(-1.0f, 0.0f, 0.0f));

    // Each physics step: MovementSpeed units a second along the decided direction, a fifth of
    // the remaining turn toward the leader.
    const glm::quat facingLeader = engine::lookRotation(e.look);
    for (int i = 0; i < 5; ++i) {
        const glm::vec3 at = e.GetPos();
        const glm::quat rot = e.transform().rotation();
        step();
        const glm::vec3 expected = at + glm::vec3(-1.0f, 0.0f, 0.0f) * engine::Time::kFixedStep * 3.0f;
        EXPECT_NEAR(glm::distance(e.GetPos(), expected), 0.0f, 1e-5f) << "step " << i;
        EXPECT_TRUE(sameRotation(e.transform().rotation(), glm::slerp(rot, facingLeader, 0.2f))) << "step " << i;
    }

    // The leader walks off: the enemy keeps the old direction until its next decision.
    member(0).transform().setLocalPosition({0.0f, 0.0f, 6.0f});
    int stepsOn = 0;
    while (e.forward == glm::vec3(-1.0f, 0.0f, 0.0f) && stepsOn < 80) {
        step();
        ++stepsOn;
    }
    EXPECT_GT(stepsOn, 40) << "not before an interval has passed";
    EXPECT_LT(stepsOn, 52);
    const glm::vec3 toLeader = member(0).GetPos() - e.GetPos();
    EXPECT_NEAR(glm::distance(e.forward, glm::normalize(toLeader)), 0.0f, 1e-6f);
    EXPECT_EQ(e.look, toLeader);
}

TEST_F(EnemyFight, ABlowStartedLandsAfterItsWindUpWhateverBefallsTheAttackerMeanwhile) {
    enum class Meanwhile { Nothing, Killed, Paused };
    struct Case {
        const char* what;
        bool boss;
        Meanwhile meanwhile;
        int notYet, landed;  // frames after the swing
    };
    const Case cases[] = {
        {"enemy", false, Meanwhile::Nothing, 17, 22},  // 0.3 s
        {"enemy killed", false, Meanwhile::Killed, 17, 22},
        {"enemy, game paused", false, Meanwhile::Paused, 17, 22},
        {"melee boss, game paused", true, Meanwhile::Paused, 62, 67},  // 1 s
    };
    squad({.maxHP = 1000.0f});
    const EnemyCard card = enemyCard(3.0f, 20.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float hp = member(0).CurrentHP();
        Enemy& e = c.boss ? enemy<Boss>(card, {0.0f, 0.0f, -2.0f}) : enemy(card, {0.0f, 0.0f, -2.0f});
        untilDecided(e);
        ASSERT_EQ(e.forward, glm::vec3(0.0f)) << "in reach: it swings";
        if (c.meanwhile == Meanwhile::Killed) e.GetDamage(fighttest::LevelTest::hit(1000.0f));
        if (c.meanwhile == Meanwhile::Paused) pause(true);
        frames(c.notYet);
        EXPECT_EQ(member(0).CurrentHP(), hp);
        frames(c.landed - c.notYet);
        EXPECT_EQ(member(0).CurrentHP(), hp - 7.0f);
        pause(false);
        e.object().destroy();
        frame();
    }
}

TEST_F(EnemyFight, OnceTheLevelIsOverNoAttackStartsAndDecisionsEndForGood) {
    squad({.maxHP = 1000.0f});
    engine::SceneObject& o = make("Striker");
    o.transform().setPosition({0.0f, 0.0f, -1.0f});
    CountingEnemy& striker = o.addComponent<CountingEnemy>();
    const EnemyCard card = enemyCard(2.0f, 0.5f);
    striker.Activate(&card, 1, nullptr);
    Enemy& walker = enemy(card, {0.0f, 0.0f, -10.0f});
    untilDecided(walker);
    ASSERT_EQ(striker.attacks, 1);
    steps(3);
    ASSERT_NE(walker.GetPos(), glm::vec3(0.0f, 0.0f, -10.0f)) << "it walks";

    finishLevel(true);
    const glm::vec3 stopped = walker.GetPos();
    frames(96);  // three intervals
    EXPECT_EQ(striker.attacks, 1);
    EXPECT_EQ(walker.GetPos(), stopped) << "nobody walks in a finished level";

    // A blow asked for now does not even start: with the level open again, none lands.
    const float hp = member(0).CurrentHP();
    striker.Enemy::Attack();
    finishLevel(false);
    frames(32);
    EXPECT_EQ(member(0).CurrentHP(), hp);
    EXPECT_EQ(striker.attacks, 1) << "its decisions ended: they do not come back with the level";
}

TEST_F(EnemyFight, APausedEnemyStandsAndDecidesNothingThenDecidesAtOnceOnResume) {
    squad({.maxHP = 1000.0f});
    Enemy& e = enemy(enemyCard(1.5f, 1.0f, 2.0f), {8.0f, 0.0f, 0.0f});
    untilDecided(e);
    steps(5);
    pause(true);
    const glm::vec3 at = e.GetPos();
    const glm::quat rot = e.transform().rotation();
    member(0).transform().setLocalPosition(at - glm::vec3(1.0f, 0.0f, 0.0f));  // now in reach
    frames(160);  // two and a half intervals
    EXPECT_EQ(e.GetPos(), at);
    EXPECT_EQ(e.transform().rotation(), rot);
    EXPECT_EQ(e.forward, glm::vec3(-1.0f, 0.0f, 0.0f)) << "no decision while paused";

    pause(false);
    frames(2);
    EXPECT_EQ(e.forward, glm::vec3(0.0f)) << "the decision waited for the resume, not for another interval";
    frames(22);
    EXPECT_EQ(member(0).CurrentHP(), 1000.0f - 7.0f);
}

}  // namespace
