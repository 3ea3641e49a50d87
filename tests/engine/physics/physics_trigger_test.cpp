// Trigger contacts as physics.h promises them: who hears, which pairs count, when contacts end,
// in what order notices come, and that a fast bullet cannot skip over a fighter.

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

using engine::Body;
using engine::Collider;
using engine::SceneObject;
using engine::SphereCollider;
using physicstest::Journal;
using physicstest::Listener;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Checks trigger notices by building small scenes, advancing them with step() or frame(), and
// comparing the journal with an exact, ordered list of lines such as "Hero enter Enemy". Listeners
// write to the one shared journal, and take() hands over what has gathered since the last call, so
// each check covers just the stretch before it. Most tests first bring about a contact and take
// its lines, then change something and step again. The parameterised suites run one scene over a
// table: which pairs count, how contacts end, and what a moving bullet meets.
class PhysicsTriggerTest : public physicstest::PhysicsTest {};

TEST_F(PhysicsTriggerTest, RadarOnAChildReportsToItsOwnAndItsFightersComponents) {
    SceneObject& hero = fighter("Hero", {0, 0, 0});
    listen(hero);
    // This listener sits on the same object as an enabled one, yet "Hero(off)" must turn up in
    // none of the lists below.
    listen(hero, "Hero(off)").setEnabled(false);
    listen(radar(hero, 2.0f));
    // At 5 the enemy is well beyond the 2.5 where radar and capsule would meet, so the first step
    // has to be silent.
    SceneObject& enemy = fighter("Enemy", {5, 0, 0});
    listen(enemy);
    step();
    ASSERT_THAT(take(), IsEmpty());

    // Inside the radar (2 + 0.5) but clear of the hero's capsule: solids never report anyway.
    enemy.transform().setPosition({2.2f, 0, 0});
    step();
    // The radar's own listener hears first, then the one on the fighter above it. The enemy gets a
    // single line, naming the radar, although two listeners on the other side were told.
    EXPECT_THAT(take(), ElementsAre("Radar enter Enemy", "Hero enter Enemy", "Enemy enter Radar"));
    // A contact that merely goes on is not reported again.
    step();
    EXPECT_THAT(take(), IsEmpty());

    enemy.transform().setPosition({5, 0, 0});
    step();
    EXPECT_THAT(take(), ElementsAre("Radar exit Enemy", "Hero exit Enemy", "Enemy exit Radar"));
}

// One row of the pair table: how A and B are built, and whether their overlap must be reported.
struct PairCase {
    const char* name;
    bool aTrigger, aBody, bTrigger, bBody;
    bool bOnA;  // b is a child of a (one body for both when a has it)
    bool heard;
};

class PhysicsPairTest : public physicstest::PhysicsTest, public testing::WithParamInterface<PairCase> {};

TEST_P(PhysicsPairTest, APairNeedsATriggerABodyAndTwoDifferentBodies) {
    const PairCase& c = GetParam();
    SceneObject& a = at("A", {0, 0, 0});
    if (c.aBody) a.addComponent<Body>();
    a.addComponent<SphereCollider>().setTrigger(c.aTrigger);
    listen(a);
    SceneObject& b = c.bOnA ? a.createChild("B") : at("B", {0, 0, 0});
    // A stands at the origin, so B ends up in the same overlapping place whether it is a child of
    // A or an object of its own.
    b.transform().setPosition({0.5f, 0, 0});
    if (c.bBody) b.addComponent<Body>();
    b.addComponent<SphereCollider>().setTrigger(c.bTrigger);
    listen(b);
    step();
    // A was made first, so its line leads in each case that is heard.
    if (c.heard) EXPECT_THAT(take(), ElementsAre("A enter B", "B enter A"));
    else EXPECT_THAT(take(), IsEmpty());
}

// The last two rows differ only in B's own body. Without one, B belongs to A's body and the pair
// is silent; with one, there are two bodies and both sides hear.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsPairTest,
    testing::Values(PairCase{"MovingTriggerAndStillSolid", true, true, false, false, false, true},
                    PairCase{"StillTriggerAndMovingSolid", true, false, false, true, false, true},
                    PairCase{"MovingTriggerAndStillTrigger", true, true, true, false, false, true},
                    PairCase{"TwoMovingTriggers", true, true, true, true, false, true},
                    PairCase{"TwoStillTriggers", true, false, true, false, false, false},
                    PairCase{"StillTriggerAndStillSolid", true, false, false, false, false, false},
                    PairCase{"TwoMovingSolids", false, true, false, true, false, false},
                    PairCase{"TriggerAndSolidOfOneBody", true, true, false, false, true, false},
                    PairCase{"ChildWithABodyOfItsOwn", true, true, false, true, true, true}),
    [](const testing::TestParamInfo<PairCase>& i) { return std::string(i.param.name); });

// How a probe (a trigger with a body, made first) stops touching a target (a still solid).
struct LeaveCase {
    const char* name;
    void (*leave)(SceneObject& probe);
    std::vector<std::string> atOnce;      // heard inside the call
    std::vector<std::string> byFrameEnd;  // heard in the rest of that frame
};

class PhysicsLeaveTest : public physicstest::PhysicsTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(PhysicsLeaveTest, DisablingDeactivatingOrDestroyingEndsContacts) {
    const LeaveCase& c = GetParam();
    SceneObject& probe = at("Probe", {0, 0, 0});
    // The probe has the only body of the pair, which is what lets the BodyDisabled case end the
    // contact.
    probe.addComponent<Body>();
    probe.addComponent<SphereCollider>().setTrigger(true);
    listen(probe);
    SceneObject& target = at("Target", {0.5f, 0, 0});
    target.addComponent<SphereCollider>();
    listen(target);
    step();
    ASSERT_THAT(take(), ElementsAre("Probe enter Target", "Target enter Probe"));

    // Taking the journal right after the call, before any step, separates notices sent inside it
    // from those that wait for the frame.
    c.leave(probe);
    EXPECT_EQ(take(), c.atOnce);
    step();
    EXPECT_EQ(take(), c.byFrameEnd);
    // More frames must bring neither a second exit nor a new enter.
    frames(3);
    EXPECT_THAT(take(), IsEmpty());
}

// Who hears the exit depends on what is switched off. Disabling the collider leaves the probe's
// listener active, so both sides hear; deactivating or destroying the object silences the probe,
// and only the target is told. Destruction takes effect at the end of the frame, so its notice is
// not heard inside the call.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsLeaveTest,
    testing::Values(
        LeaveCase{"ColliderDisabled", [](SceneObject& p) { p.getComponent<Collider>()->setEnabled(false); },
                  {"Probe exit Target", "Target exit Probe"}, {}},
        LeaveCase{"ObjectDeactivated", [](SceneObject& p) { p.setActive(false); }, {"Target exit Probe"}, {}},
        LeaveCase{"ParentDeactivated",
                  [](SceneObject& p) {
                      // The probe itself is never deactivated here, only its new parent. The move
                      // under the holder must add no line of its own.
                      SceneObject& holder = p.scene().create("Holder");
                      p.setParent(&holder);
                      holder.setActive(false);
                  },
                  {"Target exit Probe"}, {}},
        LeaveCase{"ObjectDestroyed", [](SceneObject& p) { p.destroy(); }, {}, {"Target exit Probe"}},
        // Without its body the pair no longer counts; the step that sees it ends the contact.
        LeaveCase{"BodyDisabled", [](SceneObject& p) { p.getComponent<Body>()->setEnabled(false); }, {},
                  {"Probe exit Target", "Target exit Probe"}}),
    [](const testing::TestParamInfo<LeaveCase>& i) { return std::string(i.param.name); });

// Writes a mark at each fixed step, so that a test can tell between which steps of a frame a
// notice came.
class Stepper : public engine::Component {
public:
    explicit Stepper(Journal& j) : journal_(j) {}

protected:
    void onFixedUpdate() override { journal_.push_back("fixed step"); }

private:
    Journal& journal_;
};

TEST_F(PhysicsTriggerTest, ObjectDestroyedInANoticeKeepsItsContactUntilTheFrameEnds) {
    SceneObject& target = at("Target", {0.5f, 0, 0});
    target.addComponent<SphereCollider>();
    listen(target);
    target.addComponent<Stepper>(journal);
    frame();  // the stepper starts
    // Drops the mark of the starting frame, so the list below begins with the next one.
    take();
    SceneObject& probe = at("Probe", {0, 0, 0});
    probe.addComponent<Body>();
    probe.addComponent<SphereCollider>().setTrigger(true);
    listen(probe).onEnterDo = [](Listener& l, Collider&) { l.object().destroy(); };

    frame(2 * engine::Time::kFixedStep);  // two fixed steps, then the frame's end
    // The probe asks for its own destruction during the first step, yet the target's exit comes
    // only after the second mark. The probe hears no exit, being gone by then.
    EXPECT_THAT(take(), ElementsAre("fixed step", "Target enter Probe", "Probe enter Target", "fixed step",
                                    "Target exit Probe"));
}

TEST_F(PhysicsTriggerTest, ExitsComeFirstThenEntersEachInOrderOfThePair) {
    SceneObject& a = at("A", {0, 0, 0});
    at("B", {10, 0, 0});
    SceneObject& c = at("C", {20, 0, 0});
    for (SceneObject* o : {&a, &c}) {
        o->addComponent<SphereCollider>();
        listen(*o);
    }
    // The bullets start crosswise, the older P1 at C and P2 at A. "A enter P2" still comes first,
    // which shows that a pair is placed by its earlier member, not by the age of the bullet.
    SceneObject& p1 = bullet("P1", {20, 0, 0}, {0, 0, 0});
    SceneObject& p2 = bullet("P2", {0, 0, 0}, {0, 0, 0});
    listen(p1);
    listen(p2);
    step();
    ASSERT_THAT(take(), ElementsAre("A enter P2", "P2 enter A", "C enter P1", "P1 enter C"));

    // Swapping the bullets ends two contacts and begins two in the same step, so all four exit
    // lines must precede the four enter lines.
    p1.transform().setPosition({0, 0, 0});
    p2.transform().setPosition({20, 0, 0});
    step();
    EXPECT_THAT(take(), ElementsAre("A exit P2", "P2 exit A", "C exit P1", "P1 exit C",  //
                                    "A enter P1", "P1 enter A", "C enter P2", "P2 enter C"));
}

TEST_F(PhysicsTriggerTest, BulletStoppedByItsFirstHitNeverReachesTheSecondFighter) {
    listen(fighter("F1", {0, 0, 0}));
    listen(fighter("F2", {0, 0, 1.1f}));
    // Each axis is 0.55 away, within the 0.6 of capsule and bullet radius together, while the
    // fighters, 1.1 apart, do not touch each other.
    SceneObject& shot = bullet("Bullet", {0, 1, 0.55f}, {0, 0, 0});  // touching both
    // Disabling the collider inside the first enter ends that contact on the spot and must also
    // drop the pair with F2 found in the same step.
    listen(shot).onEnterDo = [](Listener& l, Collider&) { l.object().getComponent<Collider>()->setEnabled(false); };
    step();
    EXPECT_THAT(take(), ElementsAre("F1 enter Bullet", "Bullet enter F1", "F1 exit Bullet", "Bullet exit F1"));
}

struct SweepCase {
    const char* name;
    float speed;
    float sideways;  // how far the path passes from the fighter's axis
    bool hit;
};

class PhysicsSweepTest : public physicstest::PhysicsTest, public testing::WithParamInterface<SweepCase> {};

TEST_P(PhysicsSweepTest, BulletIsSeenAlongItsPathNotJustWhereEachStepLeavesIt) {
    const SweepCase& c = GetParam();
    listen(fighter("Fighter", {0, 0, 0}));  // capsule radius 0.5; bullet radius 0.1
    fighter("Behind", {-4, 0, 0});         // behind the muzzle: the path starts at the release point
    // The bullet brings a body of its own, so touching this fighter would still count and show up
    // as a line from the bullet's listener.
    scene().find("Behind")->getComponent<Body>()->setEnabled(false);
    SceneObject& shot = bullet("Bullet", {-3, 1, c.sideways}, {c.speed, 0, 0});
    listen(shot);
    // 200 units/s moves the bullet 4 units per step: from -3 to 1, clear of the fighter both times.
    const int steps = static_cast<int>(6.0f / (c.speed * engine::Time::kFixedStep)) + 1;
    // The steps cover more than 6 units, taking the bullet from -3 to beyond 3, so a hit must have
    // ended as well as begun. At 200 units/s that is 6 / 4 = 1.5, cut to 1, plus 1: two steps,
    // ending at 5.
    for (int i = 0; i < steps; ++i) step();
    if (c.hit) EXPECT_THAT(take(), ElementsAre("Fighter enter Bullet", "Bullet enter Fighter", "Fighter exit Bullet",
                                               "Bullet exit Fighter"));
    else EXPECT_THAT(take(), IsEmpty());
}

// Touching ends at 0.5 + 0.1 = 0.6 from the axis, so 0.55 grazes and 0.65 passes by.
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsSweepTest,
                         testing::Values(SweepCase{"FastThroughTheMiddle", 200.0f, 0.0f, true},
                                         SweepCase{"FastGrazing", 200.0f, 0.55f, true},
                                         SweepCase{"FastPassingBeside", 200.0f, 0.65f, false},
                                         SweepCase{"SlowThroughTheMiddle", 5.0f, 0.0f, true}),
                         [](const testing::TestParamInfo<SweepCase>& i) { return std::string(i.param.name); });

// A card's absurd projectile speed or radar range: the swept paths and spheres reach past the
// world's extent along every axis, out to where the grid's cells stop. The world steps on, the
// bullet still hits what lies on its first step's path, and queries find what they did.
TEST_F(PhysicsTriggerTest, BulletsAndRadarsPastTheWorldsExtentLeaveTheWorldWorking) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        glm::vec3 velocity;
        float radarRadius;
        // The first step's path runs through the fighter; none for a slanted path this long,
        // where the exact test's rounding is larger than the distance it passes by.
        std::optional<bool> hits;
    };
    const Case cases[] = {
        {{2147483648.0f, 0, 0}, 1.0f, true},
        {{2147483648.0f, 1.5e8f, 2147483648.0f}, 1.0f, std::nullopt},
        {{1e30f, 1e23f, -1e30f}, 1.0f, std::nullopt},
        {{1e30f, 3e6f, 1e30f}, 1.0f, std::nullopt},  // 2^25 cells along x and z, 10001 up
        {{3.4e38f, 3.4e38f, 3.4e38f}, 1.0f, std::nullopt},
        {{1e30f, 0, 0}, 3.4e38f, true},
        {{inf, 0, 0}, inf, false},  // both refused: the bullet stands, the radar keeps its size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "velocity " << c.velocity.x << ", " << c.velocity.y << ", " << c.velocity.z
                                        << " radar " << c.radarRadius);
        engine::log::Capture quiet;
        SceneObject& target = fighter("Fighter", {0, 0, 0});
        listen(target);
        SceneObject& shot = bullet("Bullet", {-3, 1, 0}, c.velocity);
        radar(shot, 0.1f).getComponent<SphereCollider>()->setRadius(c.radarRadius);
        for (int i = 0; i < 5; ++i) step();
        const Journal heard = take();
        if (c.hits) {
            EXPECT_EQ(std::count(heard.begin(), heard.end(), "Fighter enter Bullet"), *c.hits ? 1 : 0);
        }
        EXPECT_THAT(engine::Physics::overlapSphere({0, 1, 0}, 0.2f, engine::Layers::kAll, false),
                    ElementsAre(target.getComponent<Collider>()));
        target.destroy();
        shot.destroy();
        step();
        take();
    }
}

TEST_F(PhysicsTriggerTest, ListenersAddedDuringAContactHearOnlyItsEnd) {
    SceneObject& zone = at("Zone", {0, 0, 0});
    zone.addComponent<SphereCollider>().setTrigger(true);
    SceneObject& walker = fighter("Walker", {0, 0, 0});
    // The contact begins here, while nobody is listening.
    step();
    listen(zone);
    listen(walker);
    step();
    EXPECT_THAT(take(), IsEmpty());
    walker.transform().setPosition({9, 0, 0});
    step();
    // The exit follows from the contact itself, so it reaches listeners that never heard an enter.
    EXPECT_THAT(take(), ElementsAre("Zone exit Walker", "Walker exit Zone"));
}

}  // namespace
