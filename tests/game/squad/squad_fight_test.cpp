// Squad members in a real squad: when they attack and whom, how they face and feed their
// locomotion, how they follow the container, and what they stop hearing at death.

#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "tests/game/squad/arena_fixture.h"

namespace {

using arenatest::RecordingSquad;

// Moves its object to `to` in its first physics step.
class StepInto : public engine::Component {
public:
    // A world position. The test assigns it after adding the component, which is in time as long
    // as no physics step runs in between.
    glm::vec3 to{0.0f};

protected:
    // Acts once, so that whatever moves the object afterwards is not overridden in each step.
    void onFixedUpdate() override {
        if (done_) return;
        transform().setPosition(to);
        done_ = true;
    }

private:
    bool done_ = false;
};

// Builds on the arena's squad(), member(), join() and foe(). Its members record their attacks in
// `cast` instead of leaving the tests to watch projectiles, and time advances by physics steps for
// fighting and by frames for gathering.
class SquadFight : public arenatest::ArenaTest {
protected:
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped before it is compared with 1.
    static bool sameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }
};

TEST_F(SquadFight, WithNobodyInReachTheCountdownRunsOnAndTheFirstFoeInReachIsShotInTheNextStep) {
    squad({.attackDistance = 5.0f, .attackInterval = 1.0f});
    RecordingSquad& rifleman = member(0);
    combattest::Fighter& foe = this->foe({8.0f, 0.0f, 0.0f});
    // The foe stands 8 away with a reach of 5, so the countdown, which starts at zero, falls by
    // one fixed step each time and is not reset without a shot.
    steps(60);
    EXPECT_TRUE(rifleman.cast.empty());
    EXPECT_NEAR(rifleman.remainingTime, -60 * engine::Time::kFixedStep, 1e-4f) << "it keeps falling below zero";

    // It steps into reach in a physics step, as an enemy walks; the world knows it there from
    // the end of that step.
    foe.object().addComponent<StepInto>().to = {4.0f, 0.0f, 0.0f};
    step();
    EXPECT_TRUE(rifleman.cast.empty());
    step();
    ASSERT_EQ(rifleman.cast.size(), 1u);
    EXPECT_EQ(rifleman.cast[0].target.get(), &foe);
    EXPECT_EQ(rifleman.cast[0].attacker.get(), &rifleman);
    EXPECT_EQ(rifleman.cast[0].damage, 10.0f);
    EXPECT_EQ(rifleman.cast[0].accuracy, 0.5f);
    // The countdown restarts at the full interval. The time overdue is not carried over, or the
    // value here would lie below zero and further shots would follow at once.
    EXPECT_EQ(rifleman.remainingTime, 1.0f);
}

TEST_F(SquadFight, APausedMemberNeitherCountsDownNorTurnsAndGoesOnWhereItStopped) {
    squad({.attackDistance = 5.0f, .attackInterval = 1.0f});
    RecordingSquad& rifleman = member(0);
    foe({3.0f, 0.0f, 0.0f});
    steps(4);  // the shot, then turning toward the foe
    ASSERT_EQ(rifleman.cast.size(), 1u);
    // Taken in the middle of both the countdown and the turn, so that progress in either during
    // the pause would show.
    const float remaining = rifleman.remainingTime;
    const glm::quat facing = rifleman.transform().rotation();

    pause(true);
    // Sixty steps are more than the one-second interval, so an unpaused member would have fired
    // again by now.
    steps(60);
    EXPECT_EQ(rifleman.remainingTime, remaining);
    EXPECT_EQ(rifleman.transform().rotation(), facing);
    EXPECT_EQ(rifleman.cast.size(), 1u);

    pause(false);
    step();
    // Exactly one step is taken off: the time spent paused is not caught up.
    EXPECT_NEAR(rifleman.remainingTime, remaining - engine::Time::kFixedStep, 1e-6f);
    // Each step covers a fifth of the rotation still left toward `aimRot`, so the turn starts fast
    // and slows as it closes in.
    EXPECT_TRUE(sameRotation(rifleman.transform().rotation(), glm::slerp(facing, rifleman.aimRot, 0.2f)));
    EXPECT_FALSE(sameRotation(rifleman.transform().rotation(), facing));
}

TEST_F(SquadFight, AMemberKeepsTurningTowardAFallenTargetUntilHalfTheIntervalIsLeft) {
    squad({.attackDistance = 5.0f, .attackInterval = 1.0f});
    RecordingSquad& rifleman = member(0);
    combattest::Fighter& first = foe({3.0f, 0.0f, 0.0f}, 5.0f);
    combattest::Fighter& second = foe({0.0f, 0.0f, -4.0f});
    step();
    ASSERT_EQ(rifleman.cast.size(), 1u);
    ASSERT_EQ(rifleman.cast[0].target.get(), &first) << "the nearer one";
    // The recorded attack does no harm by itself, so the test kills the foe with a hit equal to
    // its 5 health.
    first.GetDamage(fighttest::LevelTest::hit(5.0f));
    ASSERT_TRUE(first.IsDeath());

    int keptFor = 0;
    for (int i = 0; i < 60 && rifleman.cast.size() == 1; ++i) {
        step();
        // A new target is looked for once less than 0.5 of the 1 second is left. The second shot
        // needs its own condition, because it resets the countdown to 1 and would otherwise read
        // as a step before the search.
        const bool searched = rifleman.remainingTime < 0.5f || rifleman.cast.size() == 2;
        combattest::Fighter& facing = searched ? second : first;
        EXPECT_EQ(rifleman.target.get(), &facing) << "step " << i << ", " << rifleman.remainingTime << " s left";
        EXPECT_TRUE(sameRotation(rifleman.aimRot, engine::lookRotation(facing.GetPos() - rifleman.GetPos()))) << "step " << i;
        keptFor += searched ? 0 : 1;
    }
    // The expected target in the loop depends on the countdown, so a countdown that jumped ahead
    // would pass there. This makes sure that the fallen foe really was faced for about half the
    // interval.
    EXPECT_GE(keptFor, 23);
    ASSERT_EQ(rifleman.cast.size(), 2u);
    EXPECT_EQ(rifleman.cast[1].target.get(), &second);
}

TEST_F(SquadFight, WhileTheSquadMovesAMemberRunsForwardOrTowardItsTargetAtMostHalfSpeedForward) {
    // With an interval of 10 the next search comes only at 5 seconds, so the target and the
    // countdown stay out of the way for the rest of the test.
    SquadContainer& container = squad({.attackDistance = 5.0f, .attackInterval = 10.0f});
    RecordingSquad& rifleman = member(0);
    step();
    ASSERT_FALSE(rifleman.target) << "nobody in reach yet";
    // Odd values in all three components show which ones a move writes: without a target x becomes
    // 0 and z becomes 1, while y keeps its 7.
    rifleman.locoVector = {9.0f, 7.0f, 9.0f};
    container.onMove.raise({0.0f, 0.0f, 0.1f}, 4.0f);
    EXPECT_EQ(rifleman.locoVector, glm::vec3(0.0f, 7.0f, 1.0f)) << "its height input is left as it was";

    combattest::Fighter& foe = this->foe({1.5f, 0.0f, -3.0f});
    // The foe is about 3.35 away, inside the reach of 5, so this step makes it the target.
    step();
    ASSERT_EQ(rifleman.target.get(), &foe);
    // Facing back (-z): the foe, 1.5 to the world's right and 3 behind, is 1.5 to its left and 3 ahead.
    rifleman.transform().setRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
    container.onMove.raise({0.0f, 0.0f, 0.1f}, 4.0f);
    // With a target the whole vector is replaced, height included, by the foe's offset in the
    // member's own space. It is not yet limited at this point.
    EXPECT_NEAR(glm::distance(rifleman.locoVector, glm::vec3(-1.5f, 0.0f, 3.0f)), 0.0f, 1e-5f);
    step();
    EXPECT_NEAR(rifleman.locoVector.x, -1.5f, 1e-5f);
    // The limit is applied in the physics step: forward drops from 3 to 0.5, while the sideways
    // -1.5 is left alone.
    EXPECT_EQ(rifleman.locoVector.z, 0.5f);

    container.onStop.raise();
    EXPECT_EQ(rifleman.locoVector, glm::vec3(0.0f));
    EXPECT_EQ(rifleman.deltaMoveVector, glm::vec3(0.0f));
}

TEST_F(SquadFight, MembersGatherTowardTheCentreAtTheSquadsSpeedOnlyWhileItMovesAndFaceTheWayItGoes) {
    SquadContainer& container = squad({.movementSpeed = 4.0f});
    RecordingSquad& out = member(0);
    // Overrides the place given at joining, so that the distance to the centre is exactly 1.
    out.transform().setLocalPosition({1.0f, 0.0f, 0.0f});
    RecordingSquad& close = join({0.0f, 0.0f, 0.03f});
    frame();  // 1/64 s: a gathering step of 4/64
    container.onDeltaJoystick_Normalized({1.0f, 0.0f});
    // Speed 4 for 1/64 s is 0.0625, and 1 - 0.0625 = 0.9375. These values are exact in binary,
    // which is why plain equality works.
    EXPECT_EQ(out.transform().localPosition(), glm::vec3(0.9375f, 0.0f, 0.0f));
    // 0.03 is less than the 0.0625 step, so the step is cut to the distance that is left.
    EXPECT_EQ(close.transform().localPosition(), glm::vec3(0.0f)) << "it stops at the centre, not past it";
    // This is the squad's own move, not the member's gathering step, which went the other way
    // along x.
    EXPECT_EQ(out.deltaMoveVector, glm::vec3(0.0625f, 0.0f, 0.0f));

    const glm::quat before = out.transform().rotation();
    step();
    EXPECT_TRUE(sameRotation(out.transform().rotation(),
                             glm::slerp(before, engine::lookRotation({1.0f, 0.0f, 0.0f}), 0.2f)))
        << "a member with no target faces the way the squad goes";

    container.onDragEnd();
    frames(10);
    EXPECT_EQ(out.transform().localPosition(), glm::vec3(0.9375f, 0.0f, 0.0f)) << "a standing squad does not gather";
}

TEST_F(SquadFight, AHandPlacedMemberJoinsOnItsFirstFrameWithTheSquadsStatsForItsKind) {
    std::vector<Squad*> spawned;
    auto onHeroSpawned = [&](Squad* s) {
        EXPECT_NE(s->audioPool, nullptr) << "fully activated when announced";
        EXPECT_EQ(s->squadCard(), card());
        spawned.push_back(s);
    };
    // Added before squad() is called, because the first member is already announced while that
    // call runs.
    EventManager::onHeroSpawned.add(engine::Delegate<Squad*>::of(&onHeroSpawned));
    SquadContainer& container = squad();
    ASSERT_THAT(spawned, testing::ElementsAre(&member(0)));

    engine::SceneObject& o = engine::Templates::find(kMember)->instantiate({5.0f, 0.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    RecordingSquad& placed = *o.getComponent<RecordingSquad>();
    // Set before the next frame, since the member looks up its stats by card when it joins there.
    placed.test_card = card();
    // Until it has joined, a member counts as dead, so code that skips the dead skips it too.
    EXPECT_TRUE(placed.IsDeath()) << "not before its first frame";
    frame();
    EXPECT_EQ(placed.agentStats(), container.GetStatsByType(SquadType::Rifleman));
    EXPECT_EQ(placed.agentStats(), member(0).agentStats()) << "shared with every member of its kind";
    EXPECT_EQ(placed.CurrentHP(), 100.0f);
    EXPECT_EQ(placed.playerContainer.get(), &container);
    EXPECT_THAT(spawned, testing::ElementsAre(&member(0), &placed));
    container.onMove.raise({0.0f, 0.0f, 0.1f}, 4.0f);
    EXPECT_EQ(placed.deltaMoveVector, glm::vec3(0.0f, 0.0f, 0.1f)) << "it follows the squad";
}

TEST_F(SquadFight, AFallenMemberNoLongerHearsTheSquadMoveOrThePlayerLevelUp) {
    SquadContainer& container = squad();
    RecordingSquad& survivor = member(0);
    RecordingSquad& fallen = join({2.0f, 0.0f, 0.0f});
    int survivorLevelUps = 0, fallenLevelUps = 0;
    auto survivorUp = [&] { ++survivorLevelUps; };
    auto fallenUp = [&] { ++fallenLevelUps; };
    survivor.onlevelUp.add(engine::Delegate<>::of(&survivorUp));
    fallen.onlevelUp.add(engine::Delegate<>::of(&fallenUp));
    EventManager::Fire_onPlayerLevelUp(2);
    // Shows that the member did hear level-ups while alive; without this the unchanged count below
    // would prove nothing.
    ASSERT_EQ(fallenLevelUps, 1);

    // 100 is exactly its full health, so this single hit is fatal.
    fallen.GetDamage(fighttest::LevelTest::hit(100.0f));
    ASSERT_TRUE(fallen.IsDeath());
    EventManager::Fire_onPlayerLevelUp(3);
    EXPECT_EQ(survivorLevelUps, 2);
    EXPECT_EQ(fallenLevelUps, 1);

    const glm::vec3 where = fallen.transform().localPosition();
    container.onMove.raise({0.0f, 0.0f, 0.1f}, 4.0f);
    EXPECT_EQ(survivor.deltaMoveVector, glm::vec3(0.0f, 0.0f, 0.1f));
    EXPECT_EQ(fallen.deltaMoveVector, glm::vec3(0.0f));
    EXPECT_EQ(fallen.transform().localPosition(), where) << "the body stays where it fell";
    // A value other than zero is planted because a stop sets a living member's vector to zero; if
    // the body still listened, this would be wiped.
    fallen.locoVector = {1.0f, 0.0f, 1.0f};
    container.onStop.raise();
    EXPECT_EQ(fallen.locoVector, glm::vec3(1.0f, 0.0f, 1.0f));
}

}  // namespace
