/*
 * Exercises the game's static event hub from both ends: what each raise reports to the observer,
 * and which handlers it calls, in what order and with whose copy of the payload. A table of
 * raisers and a walk over the events follow the same order and are matched by index, so a new
 * event needs a place in both and in the count. The events outlive any one test, so the fixture
 * empties them before and after. Later tests change subscriptions during a raise, nest raises, and
 * destroy the hub or a listener to see what stays subscribed.
 */
#include "game/core/event_manager.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/combat/boss.h"
#include "game/combat/enemy.h"
#include "game/combat/i_attackable.h"
#include "game/progression/chest.h"
#include "game/progression/upgrade.h"
#include "game/squad/squad.h"
#include "game/squad/squad_card.h"
#include "tests/game/core/clear_hub.h"
#include "tests/support/engine_fixture.h"

using json = nlohmann::ordered_json;
using testing::ElementsAre;

namespace {

// Every event of the hub, in declaration order (the order the hub clears them in).
template <class F>
void forEachEvent(F&& f) {
    // The events differ in their argument types, so they cannot sit in one array; f has to be a
    // generic callable that is instantiated for each signature.
    f(EventManager::onBossSpawned);
    f(EventManager::onEnemyGetDamage);
    f(EventManager::onEnemyDie);
    f(EventManager::onSquadDie);
    f(EventManager::onHeroSpawned);
    f(EventManager::onNewSquadSelected);
    f(EventManager::onUpgradeInfosReady);
    f(EventManager::onCameraShake);
    f(EventManager::onTimeScaleChanged);
    f(EventManager::onChestOpen);
    f(EventManager::onCollectablePick);
    f(EventManager::onChapterCompleteRatio);
    f(EventManager::onLevelStarted);
    f(EventManager::onLevelCompleted);
    f(EventManager::onPause);
    f(EventManager::onExpRatio);
    f(EventManager::onPlayerLevelUp);
    f(EventManager::onGetNewSquad);
    f(EventManager::onUpgradeSelected);
    f(EventManager::onUpgradeRequest);
}
// Sizes the arrays in Spies, which attach() fills without a bounds check, so it must match the
// number of calls in forEachEvent.
constexpr int kEventCount = 20;

// Gives one flag per event in walking order, so a single comparison covers the whole hub and a
// failure shows which position differs.
std::vector<bool> emptiness() {
    std::vector<bool> out;
    forEachEvent([&](const auto& e) { out.push_back(e.empty()); });
    return out;
}

using gametest::clearHub;

// One counting handler on each of the twenty events.
struct Spies {
    // Takes any arguments and ignores them, so one type can listen to every signature and only the
    // fact of the call is counted.
    struct Probe {
        int* hits = nullptr;
        template <class... A>
        void operator()(A&&...) {
            ++*hits;
        }
    };
    std::array<int, kEventCount> hits{};
    // Delegates keep the address of their probe, and each probe the address of its counter. Once
    // attached, a Spies must stay where it is, and no event may be raised after it is gone unless
    // the hub was cleared first.
    std::array<Probe, kEventCount> probes{};

    void attach() {
        int i = 0;
        forEachEvent([&](auto& event) {
            probes[i].hits = &hits[i];
            subscribe(event, probes[i]);
            ++i;
        });
    }
    // Deduces the argument types from the event, which the generic lambda in attach() sees only as
    // auto, so that the matching Delegate type can be spelled out.
    template <class... A>
    static void subscribe(engine::Event<A...>& event, Probe& probe) {
        event.add(engine::Delegate<A...>::of(&probe));
    }
};

// A fighter as projectiles see it, to stand in an attack's attacker slot.
class TestFighter : public engine::Component, public IAttackable {
public:
    // Inert answers are enough: the trace names an attacker by its scene object and id, which come
    // from the Component base.
    void GetDamage(AttackDef) override {}
    int GetTeam() override { return 0; }
    glm::vec3 GetPos() override { return {}; }
    glm::vec3 GetAimPos() override { return {}; }
    bool IsDeath() override { return false; }
};

// Key order matters, because json is the ordered kind here and the traces are compared as text.
json component(const engine::Component& c) { return {{"obj", c.object().name()}, {"id", c.object().id()}}; }

// Pairs one Fire call with the event name and the argument array that the observer must receive
// for it.
struct Raiser {
    const char* name;
    std::function<void()> fire;
    json args;
};

class EventManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        clearHub();
        // Captures this fixture in a static hook, so TearDown has to unset it before the fixture
        // goes. The arguments are copied, since they arrive by reference.
        EventManager::raiseObserver = [this](const char* event, const json& args) { raised.emplace_back(event, args); };
        card.name = "Rifleman";
        upgrade.name = "Damage";
        // One offer of each kind, an upgrade without a card and a card without an upgrade, so both
        // null fields appear in the trace. The pointers lead to members of this fixture.
        offers = {{&upgrade, nullptr, "+10% damage", 2}, {nullptr, &card, "Recruit", 0}};
        // These values are exact in binary, so widening a float to a double leaves the JSON text
        // as written: 12.5f prints as 12.5, where 0.1f would print a long tail of digits.
        attack = {&fighter, nullptr, 12.5f, 0.75f, 2.0f, {1.0f, 2.0f, 3.0f}, {-4.0f, 0.5f, 6.0f}};
    }
    void TearDown() override {
        EventManager::raiseObserver = nullptr;
        clearHub();
    }

    // Payload components live in the scene kept across loads, so tests that replace the open
    // scenes can still raise with them.
    template <class T>
    T& kept(const char* name) {
        engine::SceneObject& o = make(name);
        o.keepAcrossLoads();
        return o.addComponent<T>();
    }

    // Each raiser with a payload and how the trace must read that payload.
    std::vector<Raiser> raisers() {
        const json offer0 = {{"upgrade", {{"asset", "Damage"}}}, {"heroCard", nullptr}, {"description", "+10% damage"}, {"level", 2}};
        const json offer1 = {{"upgrade", nullptr}, {"heroCard", {{"asset", "Rifleman"}}}, {"description", "Recruit"}, {"level", 0}};
        const json attackJson = {{"attacker", component(fighter)}, {"target", nullptr},         {"damage", 12.5},
                                 {"accuracy", 0.75},                {"radius", 2.0},             {"startPos", {1.0, 2.0, 3.0}},
                                 {"targetPos", {-4.0, 0.5, 6.0}}};
        // Follows the order of forEachEvent, as tests use the same index for both. Each args value
        // is the array of all arguments: empty for an event without payload, and an array within
        // an array for the list of offers.
        return {
            {"onBossSpawned", [this] { EventManager::Fire_onBossSpawned(&boss); }, json::array({component(boss)})},
            {"onEnemyGetDamage", [this] { EventManager::Fire_onEnemyGetDamage(&enemy, attack); },
             json::array({component(enemy), attackJson})},
            {"onEnemyDie", [this] { EventManager::Fire_onEnemyDie(&enemy); }, json::array({component(enemy)})},
            {"onSquadDie", [this] { EventManager::Fire_onSquadDie(&squad); }, json::array({component(squad)})},
            {"onHeroSpawned", [this] { EventManager::Fire_onHeroSpawned(&squad); }, json::array({component(squad)})},
            {"onNewSquadSelected", [this] { EventManager::Fire_onNewSquadSelected(&card); },
             json::array({{{"asset", "Rifleman"}}})},
            {"onUpgradeInfosReady", [this] { EventManager::Fire_onUpgradeInfosReady(offers); },
             json::array({json::array({offer0, offer1})})},
            {"onCameraShake", [] { EventManager::Fire_onCameraShake(0.5f); }, json::array({0.5})},
            {"onTimeScaleChanged", [] { EventManager::Fire_onTimeScaleChanged(0.25f); }, json::array({0.25})},
            {"onChestOpen", [this] { EventManager::Fire_onChestOpen(&chest); }, json::array({component(chest)})},
            {"onCollectablePick", [] { EventManager::Fire_onCollectablePick(CollectableType::Money); }, json::array({1})},
            {"onChapterCompleteRatio", [] { EventManager::Fire_onChapterCompleteRatio(0.75f); }, json::array({0.75})},
            {"onLevelStarted", [] { EventManager::Fire_onLevelStarted(); }, json::array()},
            {"onLevelCompleted", [] { EventManager::Fire_onLevelCompleted(true); }, json::array({true})},
            {"onPause", [] { EventManager::Fire_onPause(false); }, json::array({false})},
            {"onExpRatio", [] { EventManager::Fire_onExpRatio(0.125f); }, json::array({0.125})},
            {"onPlayerLevelUp", [] { EventManager::Fire_onPlayerLevelUp(7); }, json::array({7})},
            {"onGetNewSquad", [] { EventManager::Fire_onGetNewSquad(); }, json::array()},
            {"onUpgradeSelected", [this] { EventManager::Fire_onUpgradeSelected(offers[0]); }, json::array({offer0})},
            {"onUpgradeRequest", [] { EventManager::Fire_onUpgradeRequest(); }, json::array()},
        };
    }

    Boss& boss = kept<Boss>("Boss");
    Enemy& enemy = kept<Enemy>("Enemy");
    // Shares its name with the squad card, yet the two trace differently: the squad as obj and id,
    // the card as asset.
    Squad& squad = kept<Squad>("Rifleman");
    Chest& chest = kept<Chest>("Chest");
    TestFighter& fighter = kept<TestFighter>("Shotgunner");
    SquadCard card;
    Upgrade upgrade;
    std::vector<UpgradeInfo> offers;
    AttackDef attack;
    std::vector<std::pair<std::string, json>> raised;
};

TEST_F(EventManagerTest, RaisingWithNoSubscriberOnlyTellsTheObserver) {
    // Collects what is logged from here on, to show that a raise nobody listens to is not reported
    // as a problem.
    engine::log::Capture log;
    const std::vector<Raiser> table = raisers();
    // Stops the test if an event has no raiser or the count is out of date.
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kEventCount));
    for (const Raiser& r : table) {
        SCOPED_TRACE(r.name);
        raised.clear();
        r.fire();
        // An assertion and not an expectation, because the next lines index into the list.
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0].first, r.name);
        // Compared as ordered objects: the trace's key order is part of its format.
        EXPECT_EQ(raised[0].second.dump(), r.args.dump());
    }
    EXPECT_EQ(emptiness(), std::vector<bool>(kEventCount, true));
    EXPECT_TRUE(log.lines().empty());

    EventManager::raiseObserver = nullptr;
    for (const Raiser& r : table) r.fire();  // no observer, no subscriber: nothing at all
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(EventManagerTest, EachRaiserReachesOnlyItsOwnEvent) {
    Spies spies;
    spies.attach();
    const std::vector<Raiser> table = raisers();
    for (int i = 0; i < kEventCount; ++i) {
        SCOPED_TRACE(table[i].name);
        // Counts carry over from raise to raise, so the expectation starts from the current
        // totals: after the third raiser the first three are 1 and the rest 0. Comparing the whole
        // array also catches a raiser that reaches a second event.
        std::array<int, kEventCount> expected = spies.hits;
        ++expected[i];
        table[i].fire();
        EXPECT_EQ(spies.hits, expected);
    }
}

TEST_F(EventManagerTest, PayloadOfAGoneComponentReadsAsNull) {
    // The memory is still there until the frame ends, so the pointer can be passed on; running a
    // frame before the raise would leave it dangling.
    squad.object().destroy();  // gone from now on, freed at the end of the frame
    EventManager::Fire_onSquadDie(&squad);
    EventManager::Fire_onBossSpawned(nullptr);
    ASSERT_EQ(raised.size(), 2u);
    // The argument keeps its place in the array: a destroyed component and a null pointer both
    // trace as [null], not as an empty array.
    EXPECT_EQ(raised[0].second, json::array({nullptr}));
    EXPECT_EQ(raised[1].second, json::array({nullptr}));
}

// Stands for a component with one handler of onLevelCompleted.
struct Panel {
    std::vector<std::string>* calls;
    std::string name;
    bool removesItself = false;
    // Reset after its first use, so the other panel is subscribed once and not again on every
    // later raise.
    Panel* addsDuringRaise = nullptr;

    void onLevelCompleted(bool) {
        calls->push_back(name);
        // Changes the list of handlers while the event is still working through it.
        if (removesItself) EventManager::onLevelCompleted.remove<&Panel::onLevelCompleted>(this);
        if (addsDuringRaise) {
            EventManager::onLevelCompleted.add<&Panel::onLevelCompleted>(addsDuringRaise);
            addsDuringRaise = nullptr;
        }
    }
};

TEST_F(EventManagerTest, HandlerRemovingItselfDuringTheRaiseLetsTheOthersRun) {
    std::vector<std::string> calls;
    // The one that removes itself stands in the middle. If its removal shifted the list under the
    // running raise, "hud" would slide into its slot and be skipped.
    Panel first{&calls, "first"}, result{&calls, "result", true}, hud{&calls, "hud"};
    EventManager::onLevelCompleted.add<&Panel::onLevelCompleted>(&first);
    EventManager::onLevelCompleted.add<&Panel::onLevelCompleted>(&result);
    EventManager::onLevelCompleted.add<&Panel::onLevelCompleted>(&hud);

    EventManager::Fire_onLevelCompleted(true);
    EXPECT_THAT(calls, ElementsAre("first", "result", "hud"));

    calls.clear();
    EventManager::Fire_onLevelCompleted(false);
    EXPECT_THAT(calls, ElementsAre("first", "hud"));
}

TEST_F(EventManagerTest, HandlerAddedDuringTheRaiseRunsFromTheNextRaise) {
    std::vector<std::string> calls;
    Panel late{&calls, "late"};
    Panel first{&calls, "first", false, &late};
    EventManager::onLevelCompleted.add<&Panel::onLevelCompleted>(&first);

    // The late panel is already subscribed when this raise returns but has not been called; the
    // raise below reaches both, in the order they were added.
    EventManager::Fire_onLevelCompleted(true);
    EXPECT_THAT(calls, ElementsAre("first"));
    calls.clear();
    EventManager::Fire_onLevelCompleted(true);
    EXPECT_THAT(calls, ElementsAre("first", "late"));
}

TEST_F(EventManagerTest, SameHandlerTwiceRunsTwiceAndOneRemovalTakesTheLatest) {
    std::vector<std::string> calls;
    Panel a{&calls, "a"}, b{&calls, "b"};
    EventManager::onLevelCompleted.add<&Panel::onLevelCompleted>(&a);
    EventManager::onLevelCompleted.add<&Panel::onLevelCompleted>(&b);
    // The same object and method again, on the far side of "b", so the order of calls shows which
    // of the two entries a removal takes.
    EventManager::onLevelCompleted.add<&Panel::onLevelCompleted>(&a);

    EventManager::Fire_onLevelCompleted(true);
    EXPECT_THAT(calls, ElementsAre("a", "b", "a"));

    // The most recently added "a" goes; the first one keeps its place before "b".
    EventManager::onLevelCompleted.remove<&Panel::onLevelCompleted>(&a);
    calls.clear();
    EventManager::Fire_onLevelCompleted(true);
    EXPECT_THAT(calls, ElementsAre("a", "b"));

    // Removing what is not there changes nothing.
    Panel stranger{&calls, "stranger"};
    EventManager::onLevelCompleted.remove<&Panel::onLevelCompleted>(&stranger);
    // onPause carries a bool too, so the same delegate fits it. Removing it there must leave the
    // subscription to onLevelCompleted alone.
    EventManager::onPause.remove(engine::Delegate<bool>::of<&Panel::onLevelCompleted>(&a));
    calls.clear();
    EventManager::Fire_onLevelCompleted(true);
    EXPECT_THAT(calls, ElementsAre("a", "b"));
}

TEST_F(EventManagerTest, NestedRaiseRunsToCompletionBeforeTheNextOuterHandler) {
    std::vector<std::string> calls;
    // Raises two further events from inside its own handler. Were these queued until the outer
    // raise had finished, "level area 2" would come straight after "panel 2".
    auto upgradePanel = [&](int level) {
        calls.push_back("panel " + std::to_string(level));
        EventManager::Fire_onPause(true);
        EventManager::Fire_onUpgradeRequest();
    };
    auto levelArea = [&](int level) { calls.push_back("level area " + std::to_string(level)); };
    auto gameManager = [&](bool paused) { calls.push_back(paused ? "paused" : "resumed"); };
    auto squadContainer = [&] {
        calls.push_back("offers");
        EventManager::Fire_onUpgradeInfosReady(offers);
    };
    auto offerButtons = [&](const std::vector<UpgradeInfo>& list) { calls.push_back(std::to_string(list.size()) + " buttons"); };
    EventManager::onPlayerLevelUp.add(engine::Delegate<int>::of(&upgradePanel));
    EventManager::onPlayerLevelUp.add(engine::Delegate<int>::of(&levelArea));
    EventManager::onPause.add(engine::Delegate<bool>::of(&gameManager));
    EventManager::onUpgradeRequest.add(engine::Delegate<>::of(&squadContainer));
    // The delegate's type must repeat the event's signature exactly, here a reference to a const
    // list.
    EventManager::onUpgradeInfosReady.add(engine::Delegate<const std::vector<UpgradeInfo>&>::of(&offerButtons));

    EventManager::Fire_onPlayerLevelUp(2);

    EXPECT_THAT(calls, ElementsAre("panel 2", "paused", "offers", "2 buttons", "level area 2"));
    // The observer hears each raise before its handlers, so the trace reads in causal order.
    std::vector<std::string> names;
    for (const auto& r : raised) names.push_back(r.first);
    EXPECT_THAT(names, ElementsAre("onPlayerLevelUp", "onPause", "onUpgradeRequest", "onUpgradeInfosReady"));
}

TEST_F(EventManagerTest, EveryHandlerGetsItsOwnCopyOfAValuePayload) {
    std::vector<UpgradeInfo> seenUpgrades;
    // Handlers taking the payload by reference may change it; only their own copy changes.
    auto greedy = [&](UpgradeInfo& u) {
        seenUpgrades.push_back(u);
        u.description = "changed";
        u.level = 99;
        u.upgrade = nullptr;
    };
    auto honest = [&](UpgradeInfo& u) { seenUpgrades.push_back(u); };
    EventManager::onUpgradeSelected.add(engine::Delegate<UpgradeInfo>::of(&greedy));
    EventManager::onUpgradeSelected.add(engine::Delegate<UpgradeInfo>::of(&honest));
    // Subscribed a second time, after the honest handler, so the third record would also betray a
    // change left behind by the first call.
    EventManager::onUpgradeSelected.add(engine::Delegate<UpgradeInfo>::of(&greedy));

    // Copied before the raise, so the caller's own offer can be checked for changes as well.
    const UpgradeInfo sent = offers[0];
    EventManager::Fire_onUpgradeSelected(offers[0]);
    ASSERT_EQ(seenUpgrades.size(), 3u);
    for (const UpgradeInfo& u : seenUpgrades) {
        EXPECT_EQ(u.upgrade, sent.upgrade);
        EXPECT_EQ(u.description, sent.description);
        EXPECT_EQ(u.level, sent.level);
    }
    EXPECT_EQ(offers[0].description, sent.description);
    EXPECT_EQ(offers[0].level, sent.level);

    std::vector<float> seenDamage;
    // Sets the damage to zero in its own copy; the handler after it must still read 12.5, and so
    // must the caller's attack.
    auto armour = [&](Enemy*, AttackDef& a) {
        seenDamage.push_back(a.damage);
        a.damage = 0.0f;
    };
    auto damageText = [&](Enemy*, AttackDef& a) { seenDamage.push_back(a.damage); };
    EventManager::onEnemyGetDamage.add(engine::Delegate<Enemy*, AttackDef>::of(&armour));
    EventManager::onEnemyGetDamage.add(engine::Delegate<Enemy*, AttackDef>::of(&damageText));
    EventManager::Fire_onEnemyGetDamage(&enemy, attack);
    EXPECT_THAT(seenDamage, ElementsAre(12.5f, 12.5f));
    EXPECT_EQ(attack.damage, 12.5f);
}

// Stands for a fighter: subscribes when created and, like an agent at its death, removes its
// handler when destroyed, which during an unload is after the hub emptied the events.
class PauseListener : public engine::Component {
public:
    // Static, because the listener that counts is already destroyed when the test reads the
    // number.
    inline static int removalsAfterHubCleared = 0;
    void onPause(bool) {}

protected:
    void onCreate() override { EventManager::onPause.add<&PauseListener::onPause>(this); }
    void onDestroy() override {
        // Checked before the removal, as the removal itself could empty the event and blur whether
        // the hub had gone first.
        if (EventManager::onPause.empty()) ++removalsAfterHubCleared;
        EventManager::onPause.remove<&PauseListener::onPause>(this);
    }
};

TEST_F(EventManagerTest, DestroyingTheHubEmptiesEveryEvent) {
    // The hub is created before the enemy here; the next test uses the opposite order.
    engine.scenes().add(0, "Arena", [](engine::Scene& s) {
        s.create("EventManager").addComponent<EventManager>();
        s.create("Enemy").addComponent<PauseListener>();
    });
    engine.scenes().add(1, "Empty", [](engine::Scene&) {});

    struct Case {
        const char* how;
        std::function<void()> destroyHub;
        int fighterRemovalsFromEmptyEvent;
    };
    const Case cases[] = {
        {"destroyed, freed at the end of the frame",
         [this] {
             // Only the hub goes, the enemy stays in the scene and makes no removal, hence the
             // expected 0.
             engine.scenes().active().find("EventManager")->destroy();
             frame();
         },
         0},
        // The fighter goes with the scene and tries its removal after the hub emptied onPause.
        {"unloaded with its scene", [this] { engine.scenes().load(1); }, 1},
    };
    const std::vector<Raiser> table = raisers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        engine.scenes().load(0);
        frame();
        // Must come after the load: replacing the scene also destroys the enemy left over from the
        // previous case, and its removal from an empty event would be counted here.
        PauseListener::removalsAfterHubCleared = 0;
        Spies spies;
        spies.attach();
        // Shows that every event had a handler beforehand, so finding them empty later means
        // something.
        ASSERT_EQ(emptiness(), std::vector<bool>(kEventCount, false));

        c.destroyHub();

        EXPECT_EQ(emptiness(), std::vector<bool>(kEventCount, true));
        // The events are static, so raising them with no hub in the scene is allowed and must
        // reach none of the probes.
        for (const Raiser& r : table) r.fire();
        EXPECT_EQ(spies.hits, (std::array<int, kEventCount>{}));
        EXPECT_EQ(PauseListener::removalsAfterHubCleared, c.fighterRemovalsFromEmptyEvent);
        // A failed expectation does not stop the loop, so any probe still subscribed is dropped
        // here before spies goes out of scope.
        clearHub();
    }
}

TEST_F(EventManagerTest, CreatingTheHubKeepsHandlersSubscribedEarlierInTheLoad) {
    engine.scenes().add(0, "Arena", [](engine::Scene& s) {
        // Created ahead of the hub, so this listener subscribes before the hub exists; a hub that
        // emptied the events on creation would lose it.
        s.create("Enemy").addComponent<PauseListener>();
        s.create("EventManager").addComponent<EventManager>();
    });
    int pausesHeard = 0;
    auto earlier = [&](bool) { ++pausesHeard; };
    EventManager::onPause.add(engine::Delegate<bool>::of(&earlier));

    engine.scenes().load(0);
    // A few frames, so that anything the hub does after its creation has had its turn as well.
    frames(3);

    // The lambda added before the load and the enemy's own handler.
    EXPECT_EQ(EventManager::onPause.size(), 2u);
    EventManager::Fire_onPause(true);
    EXPECT_EQ(pausesHeard, 1);
}

// A fighter killed in the middle of a level, while the hub stays: it never unsubscribed, and
// its memory is gone after the frame. Raising again must neither call it nor touch it.
class LevelUpListener : public engine::Component {
public:
    // Shared by all listeners, so it can still be read after one of them is freed.
    inline static int heard = 0;
    void onPlayerLevelUp(int) { ++heard; }

protected:
    // Has no matching removal on destruction, unlike PauseListener, so here nothing but the event
    // itself can keep a dead handler from being called.
    void onCreate() override { EventManager::onPlayerLevelUp.add<&LevelUpListener::onPlayerLevelUp>(this); }
};

TEST_F(EventManagerTest, AHandlerOfAFighterDestroyedMidLevelNeverRunsAgain) {
    LevelUpListener::heard = 0;
    engine::SceneObject& dies = make("Squad");
    dies.addComponent<LevelUpListener>();
    // Survives, so the second raise has someone to reach: the count goes from 2 to 3, where 4
    // would mean that the destroyed one was called too.
    make("Squad").addComponent<LevelUpListener>();
    EventManager::Fire_onPlayerLevelUp(2);
    ASSERT_EQ(LevelUpListener::heard, 2);

    dies.destroy();
    // Frees the destroyed object, so the next raise meets a handler whose memory is really gone
    // and not one merely marked for removal.
    frame();
    EventManager::Fire_onPlayerLevelUp(3);
    EXPECT_EQ(LevelUpListener::heard, 3);
    clearHub();
}

}  // namespace
