// Pickups in a tiny arena with physics and a camera looking down on it: experience pickups
// dropped by kills, landing before they can be taken, flying into the squad's pickup volume,
// spinning only while seen and reused from their pool; the recruit pickup's timer, its taking
// and its lifetime; and a chest that only announces itself.

#include <algorithm>
#include <deque>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/body.h"
#include "engine/physics/layers.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/render/visibility_notifier.h"
#include "game/combat/collectable_radar.h"
#include "game/core/game_layers.h"
#include "game/progression/chest.h"
#include "game/progression/collectable_lerpable.h"
#include "game/progression/collectable_manager.h"
#include "game/progression/float_value.h"
#include "game/progression/squad_provider.h"
#include "tests/game/squad/arena_fixture.h"

namespace fs = std::filesystem;
using engine::SceneObject;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr const char* kGem = "PickupsTest/Gem";
constexpr const char* kCoin = "PickupsTest/Coin";
constexpr const char* kRecruit = "PickupsTest/Recruit";
constexpr const char* kChest = "PickupsTest/Chest";

engine::AudioClipPtr clip(const char* name) {
    return std::make_shared<const engine::AudioClip>(name, 64, std::vector<float>(32, 0.5f));
}
// The static hands out the same shared pointer on each call. The check for a playing sound
// compares clip pointers, so a fresh clip with the same name would not match.
const engine::AudioClipPtr& reachClip() {
    static const engine::AudioClipPtr c = clip("reach");
    return c;
}
const engine::AudioClipPtr& triggerClip() {
    static const engine::AudioClipPtr c = clip("trigger");
    return c;
}

// What the game's pickup templates give a pickup, without their looks: the trigger on the
// pickup layer, the visibility notifier, and for a flying one a body of two looks and an
// arrival effect.
void pickupRoot(SceneObject& root) {
    // The pickup layer is what a squad volume meets. No body is added here, so the contact depends
    // on the one that the volume brings.
    root.setLayer(engine::Layers::nameToLayer(GameLayers::Pickup));
    auto& trigger = root.addComponent<engine::SphereCollider>();
    trigger.setTrigger(true);
    trigger.setRadius(0.5f);
    root.addComponent<engine::VisibilityNotifier>(glm::vec3(0.0f), 0.5f);
}
// Builds the parts that the pickup switches during a use, and hands over the references it needs
// to find them.
void flyingPickup(SceneObject& root, CollectableType type) {
    auto& pickup = root.addComponent<Collectable_Lerpable>();
    pickupRoot(root);
    SceneObject& body = root.createChild("MainObj");
    // Both looks start off because the pickup turns one of them on for each use; a look left on
    // here would show beside the chosen one.
    body.createChild("LookA").setActive(false);
    body.createChild("LookB").setActive(false);
    SceneObject& effect = root.createChild("ReachVFX");
    // Starts hidden, since it belongs to the arrival and is switched on by the pickup itself.
    effect.setActive(false);
    pickup.collectableType = type;
    pickup.mainObj = body;
    pickup.reachVFX = effect;
    pickup.reachSound = reachClip();
    pickup.triggerSound = triggerClip();
}

class PickupsTest : public arenatest::ArenaTest {
protected:
    // Registers the templates, then sets up the view, then subscribes the recorders. The spawner
    // and the drop helper look templates up by name, so the names must be registered before either
    // is used.
    PickupsTest() {
        engine::Templates::add(kGem, [](SceneObject& root) { flyingPickup(root, CollectableType::Exp); });
        engine::Templates::add(kCoin, [](SceneObject& root) { flyingPickup(root, CollectableType::Money); });
        engine::Templates::add(kRecruit, [](SceneObject& root) {
            root.setLayer(engine::Layers::nameToLayer(GameLayers::RecruitPickup));
            root.addComponent<SquadProvider>();
            auto& trigger = root.addComponent<engine::SphereCollider>();
            trigger.setTrigger(true);
            trigger.setRadius(1.0f);
        });
        engine::Templates::add(kChest, [](SceneObject& root) {
            root.addComponent<Chest>().triggerSound = triggerClip();
            pickupRoot(root);
        });
        engine.addSystem(world);
        // High above the arena looking straight down, the top of the view toward +z: it sees
        // about 9 units to either side and 17 up and down the arena.
        SceneObject& eye = make("Camera");
        eye.transform().setPosition({0.0f, 30.0f, 0.0f});
        // The up direction has to be given as +z, because the usual +y is parallel to a view
        // straight down and would leave the roll undefined.
        eye.transform().setRotation(engine::lookRotation({0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}));
        camera = &eye.addComponent<engine::Camera>();
        // The delegates hold the addresses of this fixture's function members, so the destructor
        // clears the events before those members go.
        EventManager::onCollectablePick.add(engine::Delegate<CollectableType>::of(&onPick));
        EventManager::onGetNewSquad.add(engine::Delegate<>::of(&onNewSquad));
        EventManager::onChestOpen.add(engine::Delegate<Chest*>::of(&onChest));
        SquadContainer::Pos = glm::vec3(0.0f);
    }
    ~PickupsTest() override {
        EventManager::onCollectablePick.clear();
        EventManager::onGetNewSquad.clear();
        EventManager::onChestOpen.clear();
        EventManager::onLevelCompleted.clear();
        FloatValue::ForgetCatalogue();
        SquadContainer::Pos = glm::vec3(0.0f);
    }

    // The spawner as the scene builder authors it, with a recruit interval if one is given.
    CollectableManager& spawner(const std::string& squadProviderTime = "") {
        SceneObject& o = make("CollectableManager");
        // Off while the fields are filled in, so that creation, which fills the pool and checks
        // the interval, sees the finished setup.
        o.setActive(false);
        auto& m = o.addComponent<CollectableManager>();
        m.expCollectable = engine::Templates::find(kGem);
        m.squadProvider = engine::Templates::find(kRecruit);
        // An empty text means that no value file is written and squadProviderTime keeps its
        // default. Tests of experience pickups use that form.
        if (!squadProviderTime.empty()) {
            fs::create_directories(folder / "Values");
            // The text goes in raw, so a test can write -1 or 2e6 exactly as a person might type
            // it.
            std::ofstream(folder / "Values" / "squadProviderTime.json") << fmt::format(R"({{"value": {}}})", squadProviderTime);
            values.push_back(engine::Resources::loadAll<FloatValue>("Values"));
            // Taking the first value relies on the folder holding this one file. The set stays in
            // the fixture, because the manager keeps a plain pointer into it.
            m.squadProviderTime = values.back().front().get();
        }
        o.setActive(true);
        return m;
    }

    // The squad's pickup volume: tagged, with a body so that it hears the pickups, which have none.
    SceneObject& volume(glm::vec3 at, float radius = 2.0f) {
        SceneObject& o = make("CollectableRadar");
        o.setTag(Tags::CollectableRadar);
        o.setLayer(engine::Layers::nameToLayer(GameLayers::CollectableRadar));
        o.transform().setPosition(at);
        o.addComponent<engine::Body>();
        // Built as a trigger, so it reports pickups without pushing them about.
        o.addComponent<engine::SphereCollider>().setTrigger(true);
        o.getComponent<engine::SphereCollider>()->setRadius(radius);
        o.addComponent<CollectableRadar>();
        return o;
    }

    // A flying pickup of `kind` dropped at `at` from a pool of its own, as the spawner drops one.
    Collectable_Lerpable& drop(glm::vec3 at, const char* kind = kGem) {
        // A deque keeps earlier elements in place when it grows, so a pool that is already in use
        // stays at its address when a second pickup is dropped.
        PoolPrefab& pool = pools.emplace_back();
        pool.prefab = engine::Templates::find(kind);
        // One copy is enough, since each call brings its own pool.
        pool.poolCount = 1;
        return *CollectableManager::Place(pool, at)->getComponent<Collectable_Lerpable>();
    }
    // Steps until `pickup` has landed; false if it takes more than two seconds.
    bool land(const Collectable& pickup) {
        // 100 steps of 0.02 s make the two seconds. A hop covers at most 1 unit on each axis,
        // about 1.41 in all, and at a speed of 2 takes about 0.71 s, so the limit is reached only
        // when landing fails.
        for (int i = 0; i < 100 && !pickup.landed(); ++i) step();
        return pickup.landed();
    }

    // The objects of the scene that carry a T, and those of them that are active.
    template <class T>
    std::vector<T*> all() const {
        // Includes inactive objects, which is how the idle copies of a pool are counted.
        std::vector<T*> out;
        for (const auto& o : engine::Engine::get().scenes().active().objects())
            if (T* t = o->getComponent<T>(); t && !o->isDestroyed()) out.push_back(t);
        return out;
    }
    template <class T>
    std::vector<T*> active() const {
        std::vector<T*> out = all<T>();
        // Asks the hierarchy and not just the object itself, so a pickup under a switched-off
        // parent does not count as active.
        std::erase_if(out, [](const T* t) { return !t->object().activeInHierarchy(); });
        return out;
    }
    static bool playing(const SceneObject& o, const engine::AudioClipPtr& c) {
        // Goes through the components one by one, so the clip is found even if the object carries
        // several audio sources.
        for (const auto& comp : o.components())
            if (auto* s = dynamic_cast<engine::AudioSource*>(comp.get()); s && s->clip() == c && s->isPlaying()) return true;
        return false;
    }
    // Degrees the object has turned about its own up axis from `from`; a tilt about any other
    // axis counts for nothing.
    static float yawFrom(const SceneObject& o, const glm::quat& from) {
        // The earlier rotation is undone first, which leaves the turn made since then in the
        // object's own axes.
        const glm::quat d = glm::inverse(from) * o.transform().rotation();
        // A turn about y by an angle a has y = sin(a/2) and w = cos(a/2), so twice their
        // arctangent gives a. For 50 degrees, y is 0.423 and w is 0.906, which gives 25 and,
        // doubled, 50.
        return glm::degrees(2.0f * std::atan2(d.y, d.w));
    }

    engine::RenderWorld world;
    engine::Camera* camera = nullptr;
    // Owns the interval values; the spawners hold plain pointers to them.
    std::vector<std::vector<std::unique_ptr<FloatValue>>> values;
    std::deque<PoolPrefab> pools;
    std::vector<CollectableType> picks;
    int newSquads = 0;
    std::vector<Chest*> chests;
    // An extra hook run inside the pick event itself, for a test that must see the state at that
    // very moment and not a frame later.
    std::function<void()> alsoOnPick;
    std::function<void(CollectableType)> onPick = [this](CollectableType t) {
        picks.push_back(t);
        if (alsoOnPick) alsoOnPick();
    };
    std::function<void()> onNewSquad = [this] { ++newSquads; };
    std::function<void(Chest*)> onChest = [this](Chest* c) { chests.push_back(c); };
};

TEST_F(PickupsTest, EveryKillDropsOnePickupWhereTheEnemyStoodTheBosssToo) {
    spawner();
    EXPECT_THAT(all<Collectable_Lerpable>(), SizeIs(CollectableManager::kExpPoolCount)) << "the pool is filled at creation";
    EXPECT_THAT(active<Collectable_Lerpable>(), IsEmpty()) << "its copies idle";
    const EnemyCard card = enemyCard(0.0f, 1.0f, 0.0f);
    std::vector<glm::vec3> where;
    for (int i = 0; i < 5; ++i) {
        // The five enemies stand at x = -6, -3, 0, 3 and 6, so each drop can be told from its
        // neighbours.
        const glm::vec3 at{static_cast<float>(i) * 3.0f - 6.0f, 0.0f, 4.0f};
        enemy(card, at).GetDamage(hit(1000.0f));
        where.push_back(at);
    }
    const glm::vec3 bossAt{0.0f, 0.0f, -5.0f};
    enemy<Boss>(card, bossAt).GetDamage(hit(1000.0f));
    where.push_back(bossAt);

    // Read before a step has run, while the pickups are still exactly where they were placed.
    // After the first step of the hop the positions would no longer match.
    const std::vector<Collectable_Lerpable*> drops = active<Collectable_Lerpable>();
    ASSERT_THAT(drops, SizeIs(6));
    std::vector<glm::vec3> at;
    for (const Collectable_Lerpable* d : drops) at.push_back(d->transform().position());
    // Order is left open, because the scene lists pool copies in the order they were made and not
    // in the order of the kills.
    EXPECT_THAT(at, testing::UnorderedElementsAreArray(where));
    // Compared exactly: a copy from the pool must come out with no turn at all, not with a small
    // leftover.
    for (const Collectable_Lerpable* d : drops) EXPECT_EQ(d->transform().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_THAT(all<Collectable_Lerpable>(), SizeIs(CollectableManager::kExpPoolCount)) << "every one from the pool";
}

TEST_F(PickupsTest, ADroppedPickupHopsToANearbySpotAndCannotBeTakenBeforeItLands) {
    volume({0.0f, 0.0f, 0.0f}, 3.0f);  // the squad stands on the drop
    Collectable_Lerpable& gem = drop(glm::vec3(0.0f));
    const glm::vec3 from = gem.transform().position();
    float highest = 0.0f;
    int steps = 0;
    // The count of steps both limits the wait and measures the hop, which is compared with its
    // length below.
    while (!gem.landed() && steps < 100) {
        step();
        ++steps;
        highest = std::max(highest, gem.transform().position().y);
        // Checked on each step, since the pickup is inside the volume from the start and an early
        // take could come at any point of the arc.
        EXPECT_FALSE(gem.isTriggered);
    }
    ASSERT_TRUE(gem.landed());
    EXPECT_THAT(picks, IsEmpty());
    const glm::vec3 to = gem.transform().position();
    // Exactly zero, so the landing puts the pickup on the ground and does not stop at the last
    // computed point of the arc.
    EXPECT_EQ(to.y, 0.0f);
    EXPECT_LE(std::abs(to.x - from.x), 1.0f);
    EXPECT_LE(std::abs(to.z - from.z), 1.0f);
    EXPECT_GT(highest, 1.0f) << "an arc two units high over the way";
    // The hop takes the straight way's length over a speed of 2.
    EXPECT_NEAR(steps * engine::Time::kFixedStep, glm::distance(from, to) / 2.0f, 2.0f * engine::Time::kFixedStep);

    step();  // landed inside the volume: taken in the next step
    EXPECT_TRUE(gem.isTriggered);
    EXPECT_TRUE(playing(gem.object(), triggerClip()));
}

TEST_F(PickupsTest, ATakenPickupChasesTheMovingVolumeArrivesAfterAFifthOfASecondAndCreditsBeforeItsSound) {
    Collectable_Lerpable& gem = drop({0.0f, 0.0f, 5.0f});
    ASSERT_TRUE(land(gem));
    // One unit from a volume of radius 2, so the two touch at once but the pickup still has some
    // way to fly.
    SceneObject& squad = volume(gem.transform().position() + glm::vec3(1.0f, 0.0f, 0.0f));
    bool soundBeforeCredit = true;
    // Looks for the arrival sound while the credit is being given. Checked after the frame, the
    // sound would be playing in either order.
    alsoOnPick = [&] { soundBeforeCredit = playing(gem.object(), reachClip()); };
    step();
    ASSERT_TRUE(gem.isTriggered);

    // The squad walks on at 5 units a second; the pickup follows it.
    const double takenAt = engine.time().time();
    // The one second limit ends the loop when the pickup never arrives; the assertion after it
    // then reports the missing pick.
    while (picks.empty() && engine.time().time() - takenAt < 1.0) {
        squad.transform().setPosition(squad.transform().position() + glm::vec3(0.0f, 0.0f, 5.0f * kFrame));
        frame();
    }
    ASSERT_THAT(picks, ElementsAre(CollectableType::Exp));
    EXPECT_NEAR(engine.time().time() - takenAt, 0.2, 1.5 * kFrame);
    // During the flight the volume moves about 1 unit on. A pickup that flew to the place where it
    // was taken would end well outside this distance.
    EXPECT_LT(glm::distance(gem.transform().position(), squad.transform().position()), 0.3f);
    EXPECT_FALSE(soundBeforeCredit);
    EXPECT_TRUE(playing(gem.object(), reachClip()));

    // Its body gone, its effect showing for one more second.
    EXPECT_FALSE(gem.mainObj->activeSelf());
    EXPECT_TRUE(gem.reachVFX->activeInHierarchy());
    // At 64 frames a second, 62 frames fall just short of the second and 3 more pass it, which
    // pins the end of the effect from both sides.
    frames(62);
    EXPECT_TRUE(gem.object().activeSelf());
    frames(3);
    EXPECT_FALSE(gem.object().activeSelf());
    EXPECT_THAT(picks, SizeIs(1));
}

TEST_F(PickupsTest, TwoVolumesTouchingInTheSameStepCreditThePickupOnce) {
    Collectable_Lerpable& gem = drop(glm::vec3(0.0f, 0.0f, 6.0f));
    ASSERT_TRUE(land(gem));
    volume(gem.transform().position());
    // Half a unit apart with a radius of 2 each, so both volumes cover the pickup in the same step
    // and only the first contact may count.
    volume(gem.transform().position() + glm::vec3(0.5f, 0.0f, 0.0f));
    // Nearly half a second, well past the 0.2 s flight, so a second credit would have had time to
    // arrive.
    frames(30);
    EXPECT_THAT(picks, ElementsAre(CollectableType::Exp));
}

TEST_F(PickupsTest, APickupOfKindMoneyCreditsMoney) {
    // The coin differs from the gem in its kind alone, so the credited kind must come from the
    // pickup's own field.
    Collectable_Lerpable& coin = drop(glm::vec3(0.0f), kCoin);
    ASSERT_TRUE(land(coin));
    volume(coin.transform().position());
    frames(30);
    EXPECT_THAT(picks, ElementsAre(CollectableType::Money));
}

TEST_F(PickupsTest, ADoneCopyIsTakenAgainFromThePoolAndStartsItsUseAfresh) {
    CollectableManager& m = spawner();
    const EnemyCard card = enemyCard(0.0f, 1.0f, 0.0f);
    enemy(card, {0.0f, 0.0f, 5.0f}).GetDamage(hit(1000.0f));  // through the hub
    Collectable_Lerpable& gem = *active<Collectable_Lerpable>().at(0);
    ASSERT_TRUE(land(gem));
    SceneObject& squad = volume(gem.transform().position());
    // About 1.56 s, against 0.2 s of flight and 1 s of effect.
    frames(100);  // taken, arrived, done
    ASSERT_FALSE(gem.object().activeSelf());
    // Switched off so that it can't take the pickup again while the second use is still being
    // checked.
    squad.setActive(false);
    const std::size_t made = scene().objects().size();

    // Called directly on the spawner this time, with an enemy that is still alive: the drop
    // depends on where the enemy stands. Creating that enemy accounts for the one extra object
    // below.
    m.onEnemyDie(&enemy(card, {-4.0f, 0.0f, -3.0f}));
    ASSERT_THAT(active<Collectable_Lerpable>(), ElementsAre(&gem)) << "the first idle copy of the pool";
    EXPECT_EQ(scene().objects().size(), made + 1) << "only the new enemy";
    EXPECT_EQ(gem.transform().position(), glm::vec3(-4.0f, 0.0f, -3.0f));
    // These checks cover what the first use left behind: taken, landed, body hidden and effect
    // shown. A state that was not reset would make the second use end at once or stay invisible.
    EXPECT_FALSE(gem.isTriggered);
    EXPECT_FALSE(gem.landed());
    EXPECT_TRUE(gem.mainObj->activeSelf());
    EXPECT_FALSE(gem.reachVFX->activeSelf());
    const auto& looks = gem.mainObj->children();
    // Exactly one, so the look of the first use must have been switched off before another was
    // chosen.
    EXPECT_EQ(std::count_if(looks.begin(), looks.end(), [](const SceneObject* l) { return l->activeSelf(); }), 1)
        << "one look per use";
    ASSERT_TRUE(land(gem));
    squad.transform().setPosition(gem.transform().position());
    squad.setActive(true);
    frames(30);
    EXPECT_THAT(picks, ElementsAre(CollectableType::Exp, CollectableType::Exp));
}

TEST_F(PickupsTest, APickupSpinsFiftyDegreesASecondOnlyWhileACameraSeesIt) {
    Collectable_Lerpable& gem = drop(glm::vec3(2.0f, 0.0f, 2.0f));
    ASSERT_TRUE(land(gem));
    glm::quat before = gem.transform().rotation();
    // The spin runs in fixed steps: 50 of 0.02 s make one second and so 50 degrees.
    steps(50);  // a second
    EXPECT_NEAR(yawFrom(gem.object(), before), 50.0f, 0.01f);
    EXPECT_TRUE(gem.isVisible);

    // At x = 40 it is far outside the 9 units the camera sees to either side.
    gem.transform().setPosition({40.0f, 0.0f, 2.0f});
    step();  // the cameras are asked after the step
    EXPECT_FALSE(gem.isVisible);
    // Taken after the step that noticed the change, because the pickup may still have turned
    // during that step.
    before = gem.transform().rotation();
    steps(50);
    EXPECT_EQ(gem.transform().rotation(), before) << "out of every camera's view";

    gem.transform().setPosition({2.0f, 0.0f, 2.0f});
    step();
    EXPECT_TRUE(gem.isVisible);
    before = gem.transform().rotation();
    steps(25);
    EXPECT_NEAR(yawFrom(gem.object(), before), 25.0f, 0.01f) << "seen again";

    // With the camera off nothing is left to report the pickup as out of view, so the visible
    // state must end without one.
    camera->setEnabled(false);
    step();
    before = gem.transform().rotation();
    steps(25);
    EXPECT_EQ(gem.transform().rotation(), before) << "no camera at all";
}

TEST_F(PickupsTest, ARecruitComesEveryWholeSecondsOfTheIntervalPlusOneNotCountingPausedOnes) {
    struct Case {
        const char* interval;
        int firstAfter;  // counted (unpaused) seconds
    };
    // The count is the whole part of the interval plus one: 30 gives 31, 2.5 gives 2 + 1 = 3, and
    // 0 still gives 1, so recruits never come in each frame.
    for (const Case c : {Case{"30", 31}, Case{"2.5", 3}, Case{"0", 1}}) {
        SCOPED_TRACE(c.interval);
        SquadContainer::Pos = {3.0f, 0.0f, -2.0f};
        CollectableManager& m = spawner(c.interval);
        frame();  // its first frame starts the count
        // Recruits placed so far: copies of the pool seen switching on.
        std::map<const SquadProvider*, bool> wasActive;
        int placed = 0;
        // Counts moments of switching on and not active recruits, because an untaken one goes off
        // after ten seconds and the same copy can be placed again.
        const auto placedAfter = [&](double seconds) {
            const double end = engine.time().time() + seconds;
            // The small margin keeps rounding in the summed time from adding one frame too many.
            while (engine.time().time() < end - 1e-9) {
                frame();
                for (const SquadProvider* r : all<SquadProvider>()) {
                    const bool now = r->object().activeInHierarchy();
                    if (now && !wasActive[r]) ++placed;
                    wasActive[r] = now;
                }
            }
            return placed;
        };
        // For 30 this runs to 30.5 s and finds none. After the pause one more second leads to
        // 31.5, with the recruit due at 31.
        EXPECT_EQ(placedAfter(c.firstAfter - 0.5), 0);
        pause(true);
        EXPECT_EQ(placedAfter(4.0), 0) << "paused seconds do not count";
        pause(false);
        ASSERT_EQ(placedAfter(1.0), 1);
        const SquadProvider& recruit = *active<SquadProvider>().at(0);
        const glm::vec3 offset = recruit.transform().position() - SquadContainer::Pos;
        EXPECT_EQ(offset.y, 0.0f);
        // The distance is measured on the ground from the squad's place, which is off the origin
        // here to tell the two apart.
        EXPECT_GE(glm::length(offset), 4.0f - 1e-4f);
        EXPECT_LE(glm::length(offset), 5.0f + 1e-4f);
        // For 30 this reaches 61.5 counted seconds, just before the second recruit at 62, and the
        // next line reaches 62.5. An interval that drifted by half a second would fail one of the
        // two.
        EXPECT_EQ(placedAfter(c.firstAfter - 1.0), 1) << "the next one a whole count later";
        EXPECT_EQ(placedAfter(1.0), 2);
        // The manager goes along with its recruits, so it can't place more of them during the next
        // case.
        m.object().destroy();
        for (SquadProvider* r : all<SquadProvider>()) r->object().destroy();
        frame();
    }
}

TEST_F(PickupsTest, ARecruitIsTakenOnceByASquadMemberNeverByAnEnemyAndIsGoneAfterTenSecondsUntaken) {
    const engine::Template& recruitTemplate = *engine::Templates::find(kRecruit);
    // Made straight from the template, so its lifetime is tested without a pool or a timer. It
    // stands 12 units from the other one and is not touched.
    SceneObject& untaken = recruitTemplate.instantiate({-6.0f, 0.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    SceneObject& recruit = recruitTemplate.instantiate({6.0f, 0.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    // An enemy walks through it: nothing.
    Enemy& walker = enemy(enemyCard(0.0f, 1.0f, 0.0f), {6.0f, 0.0f, 0.0f});
    steps(10);
    EXPECT_EQ(newSquads, 0);
    walker.object().destroy();
    frame();

    // Two squad members step onto it in the same step: one choice, and it is gone two seconds later.
    squad();
    member(0).transform().setPosition({6.0f, 0.0f, 0.0f});
    // Half a unit from the centre of a trigger of radius 1, so both members are inside when the
    // step runs.
    join(glm::vec3(0.0f)).transform().setPosition({6.5f, 0.0f, 0.0f});
    step();
    EXPECT_EQ(newSquads, 1);
    EXPECT_TRUE(recruit.getComponent<SquadProvider>()->isTriggered);
    const double takenAt = engine.time().time();
    // Asserts the recruit's presence on each frame up to 1.9 s. The 8 frames after it add 0.125 s
    // and so cross the two second mark.
    while (engine.time().time() - takenAt < 1.9) {
        frame();
        ASSERT_TRUE(recruit.activeSelf());
    }
    frames(8);
    EXPECT_FALSE(recruit.activeSelf());
    EXPECT_EQ(newSquads, 1);

    // The one nobody touched lasts ten seconds from its first frame.
    ASSERT_TRUE(untaken.activeSelf());
    while (engine.time().time() < 9.9) frame();
    EXPECT_TRUE(untaken.activeSelf());
    // From about 9.9 s these 8 frames lead to just past ten, so the end of the lifetime is held
    // between two close checks.
    frames(8);
    EXPECT_FALSE(untaken.activeSelf());
}

TEST_F(PickupsTest, AChestAnnouncesItselfOnceAndStaysWhereItIs) {
    SceneObject& o = engine::Templates::find(kChest)->instantiate({0.0f, 0.0f, 3.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Chest& chest = *o.getComponent<Chest>();
    frame();
    // A chest has to land as well before it can be opened, so it goes through the same wait as the
    // flying pickups.
    EXPECT_FALSE(chest.landed());
    ASSERT_TRUE(land(chest));
    const glm::vec3 at = o.transform().position();
    volume(at);
    step();
    EXPECT_THAT(chests, ElementsAre(&chest));
    EXPECT_TRUE(playing(o, triggerClip()));
    // Nearly two seconds with the volume still on it. That is longer than a flying pickup's flight
    // and effect together, so a chest that behaved like one would be gone by now.
    frames(120);
    EXPECT_THAT(chests, SizeIs(1));
    EXPECT_TRUE(o.activeSelf());
    EXPECT_EQ(o.transform().position(), at);
    EXPECT_THAT(picks, IsEmpty());
}

TEST_F(PickupsTest, ARecruitIntervalTheTimerCannotCountIsRefusedNamingItsFile) {
    // One value on each side of the accepted range of 0 to 1000000.
    for (const char* bad : {"-1", "2e6"}) {
        SCOPED_TRACE(bad);
        // The expected number goes through a float, as the loaded value does, so 2e6 appears in
        // the message as 2000000 and not as it was typed.
        EXPECT_EQ(testsupport::assetError([&] { spawner(bad); }),
                  fmt::format("{}: field \"value\": must be from 0 to 1000000 seconds between recruits, not {}",
                              (folder / "Values" / "squadProviderTime.json").string(), std::stof(bad)));
    }
}

}  // namespace
