// The squad as a whole: steered by the joystick's direction only, its members joining and
// falling, the three offers of a level-up and the pick applied to the stats it names.

#include "game/squad/squad_container.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/assets/template.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "game/core/game_layers.h"
#include "game/progression/upgrade.h"
#include "game/squad/squad.h"
#include "game/squad/squad_card.h"
#include "game/toolkit/nimbo_joystick.h"
#include "game/ui/cam_stick_control.h"
#include "tests/game/combat/fight_fixture.h"
#include "tests/support/resource_root.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs a SquadContainer against card and upgrade files written to a temporary folder, and drives
// it through the same static events the game uses. squad() makes the container with a Rifleman,
// after which tests raise joystick, recruit, damage or upgrade events and read back positions,
// lists and stats. Upgrade files have to be written before the squad is made and offers are
// requested. What the container announces is caught by local lambdas bound as delegates, and the
// static state is reset when the fixture ends.
constexpr const char* kMember = "SquadContainerTest/Member";

class SquadContainerTest : public fighttest::LevelTest {
protected:
    SquadContainerTest() {
        engine.addSystem(physics);
        GameLayers::define(physics);
        // Both cards name this one template, so a Rifleman and a Shotgun here differ by their card
        // alone: type, title and speed.
        engine::Templates::add(kMember, [](engine::SceneObject& root) {
            root.addComponent<engine::CapsuleCollider>();
            root.addComponent<Squad>();
        });
        card("Rifleman", 5.0f);
        card("Shotgun", 4.0f);
        // Cards and upgrades are looked up through static functions, so what an earlier test
        // loaded from its own folder has to be dropped before this test asks for any.
        SquadCard::ForgetCatalogue();
        Upgrade::ForgetCatalogue();
        engine::NavArena arena;
        arena.ground.size = {60.0f, 60.0f};
        arena.settings.cellSize = 0.3f;
        // The container moves with a NavAgent, so the ground is built before any squad is made on
        // it.
        make("Arena").addComponent<engine::NavMeshSurface>().build(arena);
    }
    ~SquadContainerTest() override {
        SquadCard::ForgetCatalogue();
        Upgrade::ForgetCatalogue();
        // These lists are static and outlast the test, while delegates added to them point at
        // lambdas local to a test body, which are gone by now.
        EventManager::onSquadDie.clear();
        EventManager::onNewSquadSelected.clear();
        EventManager::onUpgradeRequest.clear();
        EventManager::onUpgradeSelected.clear();
        EventManager::onUpgradeInfosReady.clear();
        EventManager::onPlayerLevelUp.clear();
        EventManager::onHeroSpawned.clear();
        // Pos is static as well and would otherwise carry this squad's place into the next test.
        SquadContainer::Pos = glm::vec3(0.0f);
    }

    // A card of `type`; with no enemy about, its members never fire.
    void card(const std::string& type, float speed) {
        fs::create_directories(temp.path() / "SquadCards");
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // on disk before anything reads it. Doubled braces in the format are literal JSON braces.
        std::ofstream(temp.path() / "SquadCards" / (type + ".json")) << fmt::format(
            R"({{"stats": {{"MaxHP": 100, "Damage": 10, "DamageRadius": 0, "MovementSpeed": {}, "AttackDistance": 5,
                 "AttackInterval": 1, "Accuracy": 0.5}}, "prefab": "{}", "projectileSpeed": 20, "heroType": "{}",
                 "title": "{}", "description": "d", "icon": "Icon/Crosshair"}})",
            speed, kMember, type, type);
    }
    void upgrade(const std::string& name, const std::string& kind, const std::string& heroes) {
        fs::create_directories(temp.path() / "Upgrades");
        // `heroes` is pasted unquoted between the brackets, so callers pass names with their own
        // quotes, and an empty string gives an empty list. The difference of 0.5 raises a stat by
        // half: 5 becomes 7.5 and 100 becomes 150.
        std::ofstream(temp.path() / "Upgrades" / (name + ".json")) << fmt::format(
            R"({{"upgradeType": "{}", "title": "{}", "upgradeDifference": 0.5, "upgradeIcon": "Icon/Heart", "effectingHeroes": [{}]}})",
            kind, name, heroes);
    }
    // The tests compare cards by pointer, so they rely on a type giving the same card object at
    // each lookup.
    SquadCard* cardOf(SquadType type) { return SquadCard::GetByType(type); }

    // The container at `at` with a Rifleman as its first member, after its first frame.
    SquadContainer& squad(glm::vec3 at = glm::vec3(0.0f)) {
        engine::SceneObject& o = make("SquadContainer");
        o.transform().setPosition(at);
        o.addComponent<engine::NavAgent>();
        SquadContainer& c = o.addComponent<SquadContainer>();
        // Set before the first frame, because that frame is when the container brings in its first
        // member.
        c.mainHero = cardOf(SquadType::Rifleman);
        frame();
        return c;
    }

    engine::Physics physics;
    // Declared before the resource root that takes its path, and so destroyed after it: the root
    // is released while the folder still exists. Both are ready when the constructor body writes
    // the cards.
    testsupport::TempDir temp{"ringsquad-squadcontainer"};
    testsupport::ScopedResourceRoot root{temp.path()};
};

TEST_F(SquadContainerTest, OnlyTheSticksDirectionCountsAndAStandingSquadStillGathers) {
    // A stale value far from the squad shows that the container itself overwrites the camera's
    // target as it starts.
    CamStickControl::AimPos = {30.0f, 0.0f, 30.0f};  // where the last level ended
    SquadContainer& c = squad({2.0f, 0.0f, 1.0f});
    EXPECT_EQ(CamStickControl::AimPos, glm::vec3(2.0f, 0.0f, 1.0f)) << "the camera starts the level on the squad";
    std::vector<glm::vec3> moves;
    auto heard = [&](glm::vec3 delta, float speed) {
        moves.push_back(delta);
        // 5 is the Rifleman card's MovementSpeed, taken over by the squad, and it is reported even
        // for the zero offset raised last.
        EXPECT_EQ(speed, 5.0f);
    };
    c.onMove.add(engine::Delegate<glm::vec3, float>::of(&heard));
    struct Case {
        glm::vec2 stick;
        glm::vec3 direction;
    };
    // Stick y becomes world z, and length is dropped: 0.2 and 1 along x give the same step, and
    // {0, -3} moves 5 * kFrame along -Z, not three times as far.
    for (const Case& k : {Case{{1.0f, 0.0f}, {1, 0, 0}}, Case{{0.2f, 0.0f}, {1, 0, 0}}, Case{{0.0f, -3.0f}, {0, 0, -1}},
                          Case{{0.6f, 0.8f}, {0.6f, 0, 0.8f}}}) {
        const glm::vec3 before = c.transform().position();
        // No frame runs between the two position readings, so the move has to happen inside the
        // raise itself.
        NimboJoystick::onDeltaJoystick_Normalized.raise(k.stick);
        const glm::vec3 moved = c.transform().position() - before;
        EXPECT_NEAR(glm::distance(moved, k.direction * 5.0f * kFrame), 0.0f, 1e-4f) << k.stick.x << "," << k.stick.y;
        EXPECT_EQ(CamStickControl::AimPos, c.transform().position()) << "the camera's target follows the squad";
    }
    const glm::vec3 before = c.transform().position();
    NimboJoystick::onDeltaJoystick_Normalized.raise({0.0f, 0.0f});
    EXPECT_EQ(c.transform().position(), before);
    // Four stick cases and the zero offset.
    ASSERT_EQ(moves.size(), 5u);
    EXPECT_EQ(moves.back(), glm::vec3(0.0f)) << "a zero offset is still a move the members gather on";
}

TEST_F(SquadContainerTest, APausedOrFinishedSquadIgnoresTheStickButStillHearsItReleased) {
    SquadContainer& c = squad();
    int moves = 0;
    int stops = 0;
    auto moved = [&](glm::vec3, float) { ++moves; };
    auto stopped = [&] { ++stops; };
    c.onMove.add(engine::Delegate<glm::vec3, float>::of(&moved));
    c.onStop.add(engine::Delegate<>::of(&stopped));
    // Added after the squad and given a frame to start, so that it is at work before the pause is
    // fired.
    make("GameManager").addComponent<GameManager>();
    frame();
    EventManager::Fire_onPause(true);
    const glm::vec3 before = c.transform().position();
    NimboJoystick::onDeltaJoystick_Normalized.raise({1.0f, 0.0f});
    NimboJoystick::onDragEnd.raise();
    // Resuming first means the second push is refused because the level is over, not because the
    // pause still holds.
    EventManager::Fire_onPause(false);
    finishLevel(true);
    NimboJoystick::onDeltaJoystick_Normalized.raise({1.0f, 0.0f});
    NimboJoystick::onDragEnd.raise();
    EXPECT_EQ(c.transform().position(), before);
    EXPECT_EQ(moves, 0);
    // One release while paused and one after the end: both are heard although neither push moved
    // anything.
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(c.deltaMoveVector, glm::vec3(0.0f));
}

TEST_F(SquadContainerTest, MembersJoinNearTheCentreAndTheLastOneToFallLosesTheLevel) {
    SquadContainer& c = squad({3.0f, 0.0f, 4.0f});
    ASSERT_EQ(c.squadsList.size(), 1u);
    Squad& first = *c.squadsList[0];
    EXPECT_EQ(first.object().parent(), &c.object());
    // A member joins 0.1 from the centre, not on it; the direction is left open.
    EXPECT_NEAR(glm::distance(first.GetPos(), glm::vec3(3, 0, 4)), 0.1f, 1e-4f);
    EXPECT_EQ(c.TargetHero(), &first);
    EXPECT_EQ(c.containerStats.MovementSpeed, 5.0f);

    EventManager::Fire_onNewSquadSelected(cardOf(SquadType::Rifleman));
    EventManager::Fire_onNewSquadSelected(cardOf(SquadType::Shotgun));
    ASSERT_EQ(c.squadsList.size(), 3u);
    // Three members but two entries: cardsList holds a card once per kind, however many of that
    // kind there are.
    EXPECT_THAT(c.cardsList, testing::ElementsAre(cardOf(SquadType::Rifleman), cardOf(SquadType::Shotgun)));
    EXPECT_EQ(c.squadsList[1]->agentStats(), first.agentStats()) << "one kind, one shared record";
    // Enemies and spawns go by where the leader stands, not by the container's centre.
    first.transform().setPosition({9.0f, 0.0f, -2.0f});
    frames(2);  // a physics step
    EXPECT_EQ(SquadContainer::Pos, glm::vec3(9.0f, 0.0f, -2.0f));

    std::vector<std::string> said;
    auto paused = [&](bool p) { said.push_back(p ? "pause" : "resume"); };
    auto ended = [&](bool won) { said.push_back(won ? "won" : "lost"); };
    EventManager::onPause.add(engine::Delegate<bool>::of(&paused));
    EventManager::onLevelCompleted.add(engine::Delegate<bool>::of(&ended));
    // References are taken before anyone falls, since the list shrinks with each death and its
    // indices shift.
    Squad& second = *c.squadsList[1];
    Squad& shotgun = *c.squadsList[2];
    // 500 against a MaxHP of 100 kills in one hit. The second rifleman goes first, while the first
    // still lives, so its kind stays in cardsList; the shotgunner after it is the last of its own.
    second.GetDamage(fighttest::LevelTest::hit(500.0f));
    EXPECT_EQ(second.object().parent(), &c.object()) << "another of its kind lives: it stays with the squad";
    EXPECT_EQ(c.cardsList.size(), 2u);
    shotgun.GetDamage(fighttest::LevelTest::hit(500.0f));
    EXPECT_EQ(shotgun.object().parent(), nullptr) << "the last of its kind is left where it fell";
    EXPECT_THAT(c.cardsList, testing::ElementsAre(cardOf(SquadType::Rifleman)));
    // Two deaths have passed without a pause or an ending, because a member is still standing.
    EXPECT_TRUE(said.empty());
    first.GetDamage(fighttest::LevelTest::hit(500.0f));
    // Order matters as well as content: the pause comes first, then the loss, each once.
    EXPECT_THAT(said, testing::ElementsAre("pause", "lost"));
    EXPECT_TRUE(c.squadsList.empty());
    EXPECT_TRUE(c.cardsList.empty());
    EXPECT_EQ(c.TargetHero(), nullptr);
}

TEST_F(SquadContainerTest, ThreeCandidatesAreAllOfferedAndEachPickReachesTheStatsItNames) {
    upgrade("Speed", "MovementSpeed", R"("None", "All")");
    upgrade("Health", "Health", R"("Rifleman")");
    upgrade("Damage", "Damage", R"("All")");
    upgrade("Spread", "Accuracy", R"("Shotgun")");  // no shotgunner in the squad: never offered
    upgrade("Nothing", "ReloadSpeed", "");           // aimed at no one: never offered
    SquadContainer& c = squad();
    std::vector<UpgradeInfo> offers;
    // The offers are copied, because the reference is good only for the call; after the loop the
    // copy still holds the last request's three, which the picks below use.
    auto ready = [&](const std::vector<UpgradeInfo>& o) { offers = o; };
    EventManager::onUpgradeInfosReady.add(engine::Delegate<const std::vector<UpgradeInfo>&>::of(&ready));
    // Three offers have six possible orders, so twenty shuffled requests giving the same one is
    // next to impossible.
    std::set<std::vector<std::string>> orders;
    for (int i = 0; i < 20; ++i) {
        EventManager::Fire_onUpgradeRequest();
        ASSERT_EQ(offers.size(), 3u);
        std::vector<std::string> names;
        for (const UpgradeInfo& o : offers) names.push_back(o.upgrade->title);
        orders.insert(names);
        // Sorted after the original order is stored, so the contents can be compared whatever the
        // shuffle did.
        std::sort(names.begin(), names.end());
        EXPECT_THAT(names, testing::ElementsAre("Damage", "Health", "Speed"));
    }
    EXPECT_GT(orders.size(), 1u) << "in random order";
    for (const UpgradeInfo& o : offers) {
        // A null heroCard marks an offer for the squad itself. Speed names both "None" and "All",
        // so the squad and the Rifleman qualify, and the squad is taken.
        if (o.upgrade->title == "Speed") EXPECT_EQ(o.heroCard, nullptr) << "the squad itself wins over any member";
        else EXPECT_EQ(o.heroCard, cardOf(SquadType::Rifleman));
        EXPECT_FALSE(o.description.empty());
    }

    const auto pick = [&](const char* title) {
        for (const UpgradeInfo& o : offers)
            if (o.upgrade->title == title) EventManager::Fire_onUpgradeSelected(o);
    };
    pick("Speed");
    // 5 raised by half. The next check makes sure the member's own record still says 5.
    EXPECT_FLOAT_EQ(c.containerStats.MovementSpeed, 7.5f);
    EXPECT_EQ(c.TargetHero()->agentStats()->MovementSpeed, 5.0f) << "the squad's speed, not a member's";
    pick("Health");
    EventManager::Fire_onNewSquadSelected(cardOf(SquadType::Rifleman));
    EXPECT_FLOAT_EQ(c.squadsList.back()->agentStats()->MaxHP, 150.0f) << "a rifleman who joins later has it too";
    // No shotgunner has joined, yet the kind has a record, and it keeps the card's 100 because
    // Health names the Rifleman alone.
    EXPECT_FLOAT_EQ(c.GetStatsByType(SquadType::Shotgun)->MaxHP, 100.0f);
}

TEST_F(SquadContainerTest, AnUpgradeForAllGoesToEachKindAsOftenAsItHasLivingMembers) {
    upgrade("Damage", "Damage", R"("All")");
    squad();
    for (int i = 0; i < 3; ++i) EventManager::Fire_onNewSquadSelected(cardOf(SquadType::Shotgun));
    std::vector<UpgradeInfo> offers;
    auto ready = [&](const std::vector<UpgradeInfo>& o) { offers = o; };
    EventManager::onUpgradeInfosReady.add(engine::Delegate<const std::vector<UpgradeInfo>&>::of(&ready));
    int shotgun = 0;
    // Three members in four are shotgunners, so about 300 of 400 offers should be theirs. The
    // bounds of 260 and 340 are more than four standard deviations (about 8.7 each) away, while a
    // choice by kind, ignoring numbers, would give about 200.
    constexpr int kRequests = 400;
    for (int i = 0; i < kRequests; ++i) {
        EventManager::Fire_onUpgradeRequest();
        // One upgrade makes one offer, even with two kinds eligible: which kind gets it is drawn
        // anew at each request.
        ASSERT_EQ(offers.size(), 1u);
        shotgun += offers[0].heroCard == cardOf(SquadType::Shotgun) ? 1 : 0;
    }
    // One rifleman, three shotgunners: three offers in four for the shotgunners.
    EXPECT_GT(shotgun, kRequests * 65 / 100);
    EXPECT_LT(shotgun, kRequests * 85 / 100);
}

}  // namespace
