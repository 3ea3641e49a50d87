// A fighter taking hits, dying once, freezing while the game is paused, blending its upper body.

#include "game/combat/agent.h"

#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/anim/anim_graph.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/physics/capsule_collider.h"
#include "game/combat/agent_stats.h"
#include "game/core/event_manager.h"
#include "tests/game/combat/fight_fixture.h"

namespace {

class Orc : public Agent {};

class AgentTest : public fighttest::LevelTest {
protected:
    // Every orc of a test is prepared with the same stats object, so a second call rewrites MaxHP
    // for both; tests with two orcs pass the same value.
    Orc& orc(float maxHP) {
        // Built on the first call and then shared by every orc of the run; it can be shared
        // because it is const.
        static const std::shared_ptr<const engine::AnimGraph> graph =
            engine::AnimGraph::build(engine::AnimatorController::fighter());
        engine::SceneObject& root = make("Orc");
        root.addComponent<engine::Animator>(graph);
        root.addComponent<engine::CapsuleCollider>();
        Orc& o = root.addComponent<Orc>();
        stats.MaxHP = maxHP;
        o.Prepare(nullptr, &stats, Team::Enemy);
        return o;
    }

    AgentStats stats;
};

TEST_F(AgentTest, HitsTakeHitPointsAndTheOneThatReachesZeroKillsOnce) {
    struct Case {
        float maxHP;
        std::vector<float> hits;
        // One entry per hit that is heard, so it is shorter than hits when a later hit finds the
        // fighter already dead.
        std::vector<float> ratios;  // raised
        int deaths;
    };
    // A ratio is the points left over MaxHP, not clamped at zero: 30 - 10 leaves 20/30, while 5 -
    // 10 leaves -5/5 = -1.
    const Case cases[] = {
        {30.0f, {10.0f, 20.0f}, {2.0f / 3.0f, 0.0f}, 1},  // exactly the remaining points kill
        {5.0f, {10.0f, 10.0f}, {-1.0f}, 1},                 // the overkill's ratio; the second hit finds a corpse
        {50.0f, {10.0f}, {0.8f}, 0},
    };
    for (const Case& c : cases) {
        Orc& o = orc(c.maxHP);
        EXPECT_EQ(o.HPRatio(), 1.0f);
        EXPECT_FALSE(o.IsDeath());
        std::vector<float> ratios;
        int deaths = 0;
        // Both handlers are named locals because the delegates are made from their addresses; they
        // must stay alive until the last hit below.
        auto onRatio = [&](float r) { ratios.push_back(r); };
        auto onDeath = [&] {
            ++deaths;
            EXPECT_EQ(ratios.size(), c.ratios.size()) << "the killing hit's ratio is heard before the death";
        };
        o.onHpRatioChanged.add(engine::Delegate<float>::of(&onRatio));
        o.onDie.add(engine::Delegate<>::of(&onDeath));
        for (float h : c.hits) o.GetDamage(hit(h));
        // Pointwise also fails on a different length, so a ratio raised for a corpse would show up
        // here.
        EXPECT_THAT(ratios, testing::Pointwise(testing::FloatEq(), c.ratios));
        EXPECT_EQ(deaths, c.deaths);
        EXPECT_EQ(o.IsDeath(), c.deaths > 0);
        EXPECT_EQ(o.triggerCol()->enabled(), c.deaths == 0) << "no projectile or search finds a corpse";
    }
}

TEST_F(AgentTest, NoFighterLosesHitPointsOnceTheLevelIsFinished) {
    Orc& o = orc(20.0f);
    finishLevel(true);
    // More than the 20 points it has, so without the finished flag this hit would kill.
    o.GetDamage(hit(50.0f));
    EXPECT_EQ(o.CurrentHP(), 20.0f);
    EXPECT_FALSE(o.IsDeath());
}

TEST_F(AgentTest, TheBodyGoesAfterASecondAndTheObjectAfterTen) {
    Orc& o = orc(10.0f);
    // Taken before the kill, since o goes with its object while this reference can still be asked
    // whether the object exists.
    const engine::Ref<engine::SceneObject> body = o.object();
    o.GetDamage(hit(10.0f));
    EXPECT_EQ(o.mAnimator()->nextState(0), o.mAnimator()->graph().state(0, "Die")) << "fading to the death pose";
    frames(63);  // 63/64 s
    EXPECT_TRUE(body->activeSelf());
    frames(2);
    EXPECT_FALSE(body->activeSelf());
    // 65 frames have run, so this makes 638, just short of the 640 in ten seconds; the last three
    // pass it.
    frames(9 * 64 - 3);
    EXPECT_TRUE(body);
    frames(3);
    EXPECT_FALSE(body);
}

TEST_F(AgentTest, APausedFighterStandsStillAndResumesAtItsOwnPace) {
    Orc& a = orc(10.0f);
    Orc& b = orc(10.0f);
    EventManager::Fire_onPause(true);
    EXPECT_EQ(a.mAnimator()->speed(), 0.0f);
    EXPECT_EQ(b.mAnimator()->speed(), 0.0f);
    EventManager::Fire_onPause(false);
    for (const Orc* o : {&a, &b}) {
        EXPECT_GE(o->mAnimator()->speed(), 0.95f);
        EXPECT_LE(o->mAnimator()->speed(), 1.05f);
    }
    EXPECT_NE(a.mAnimator()->speed(), b.mAnimator()->speed());

    // A dead fighter no longer hears the pause.
    a.GetDamage(hit(10.0f));
    EventManager::Fire_onPause(true);
    EXPECT_NE(a.mAnimator()->speed(), 0.0f);
    EXPECT_EQ(b.mAnimator()->speed(), 0.0f);
}

TEST_F(AgentTest, TheUpperBodyBlendsAt8PerSecondInOneRoutineToTheLastAim) {
    Orc& o = orc(10.0f);
    o.mAnimator()->setLayerWeight(1, 0.0f);
    // Makes 0.05 s the current frame time, so the step taken inside SetUpperLayerWeight is also 8
    // * 0.05 = 0.4.
    frame(0.05f);
    o.SetUpperLayerWeight(1.0f);
    EXPECT_TRUE(o.isLayerWeightLerping);
    frame(0.05f);
    EXPECT_NEAR(o.mAnimator()->getLayerWeight(1), 0.8f, 1e-5f) << "a step as it starts and one this frame, 0.4 each";
    o.SetUpperLayerWeight(0.5f);  // followed by the routine already running
    EXPECT_NEAR(o.mAnimator()->getLayerWeight(1), 0.8f, 1e-5f) << "taken up from the next frame: a second routine would step at once";
    // The gap from 0.8 to 0.5 is less than one 0.4 step, so the routine must stop on its aim
    // without swinging past it.
    frames(20, 0.05f);
    EXPECT_FALSE(o.isLayerWeightLerping);
    EXPECT_NEAR(o.mAnimator()->getLayerWeight(1), 0.5f, 0.01f);
}

}  // namespace
