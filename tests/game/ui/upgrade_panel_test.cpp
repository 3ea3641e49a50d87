// The upgrade panel: a level-up pauses and offers three upgrades, springing in one after the
// other; a recruit offers three squadmates; one click applies the choice once and resumes play,
// whatever else the fingers do.

#include "game/ui/upgrade_panel.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/vertical_layout.h"
#include "game/progression/upgrade.h"
#include "game/squad/squad_card.h"
#include "game/ui/upgrade_button.h"
#include "tests/game/ui/panel_fixture.h"
#include "tests/support/resource_root.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using testing::ElementsAre;

namespace {

constexpr const char* kButton = "UpgradePanelTest/Button";
// The last button appears at 0.9 s and rests 0.2 s later, at 1.1 s, so this leaves 0.3 s to spare.
// It is counted from the opening: `until(kAll)` alone fits a choice opened at time zero, and a
// later opening needs `until(now() + kAll)`.
constexpr float kAll = 1.4f;  // every button of a choice has sprung in and rests by now

// Stands in for everything around the panel: it builds the panel and a button template by hand,
// answers the request for offers, and records what goes out through the hub. Tests then drive the
// panel by hub events and taps and read those records.
class UpgradePanelTest : public paneltest::PanelTest {
protected:
    UpgradePanelTest() {
        engine::Templates::add(kButton, [](engine::SceneObject& root) {
            root.addComponent<engine::RectTransform>().sizeDelta = {800.0f, 300.0f};
            root.addComponent<engine::Image>();
            root.addComponent<engine::Button>();
            auto child = [&](const char* name) -> engine::SceneObject& {
                engine::SceneObject& o = root.createChild(name);
                o.addComponent<engine::RectTransform>();
                return o;
            };
            auto& b = root.addComponent<UpgradeButton>();
            b.title = &child("Title").addComponent<engine::Label>();
            b.description = &child("Description").addComponent<engine::Label>();
            b.level = &child("Level").addComponent<engine::Label>();
            b.mainIcon = &child("MainIcon").addComponent<engine::Image>();
            b.heroIcon = &child("HeroIcon").addComponent<engine::Image>();
            b.heroIconBack = &child("HeroBack").addComponent<engine::Image>();
            b.checkIcon = &child("Check").addComponent<engine::Image>();
            // With the icons out of hit testing, the root's own image is the only image of a
            // button that a finger can hit.
            for (engine::Image* i : {b.mainIcon, b.heroIcon, b.heroIconBack, b.checkIcon}) i->raycastTarget = false;
        });
        engine.beginCreationBatch();  // authored before any creation step runs, as a scene is
        engine::SceneObject& o = scene().create("UpgradePanel", &canvas);
        auto& r = o.addComponent<engine::RectTransform>();
        // Anchors at opposite corners with no extra size stretch the panel over its whole parent,
        // so the backdrop image below covers the full screen and not just the area around the
        // buttons.
        r.anchorMin = {0.0f, 0.0f};
        r.anchorMax = {1.0f, 1.0f};
        r.sizeDelta = {0.0f, 0.0f};
        o.addComponent<engine::Image>();  // the backdrop that takes every press
        engine::SceneObject& title = scene().create("Title", &o);
        title.addComponent<engine::RectTransform>();
        engine::SceneObject& layout = scene().create("Layout", &o);
        // Room for three buttons of the template's height: 3 * 300 plus two gaps of 40 is 980,
        // within the 1100 here.
        layout.addComponent<engine::RectTransform>().sizeDelta = {900.0f, 1100.0f};
        layout.addComponent<engine::VerticalLayout>().spacing = 40.0f;
        panel = &o.addComponent<UpgradePanel>();
        panel->levelUpTextT = &title.addComponent<engine::Label>();
        panel->layout = &layout;
        panel->upgradeButtonPrefab = engine::Templates::find(kButton);
        engine.endCreationBatch();

        health.title = "Tougher Squad";
        health.upgradeIcon = "Icon/Heart";
        speed.title = "Quick March";
        speed.upgradeIcon = "Icon/Chevrons";
        damage.title = "Heavier Rounds";
        damage.upgradeIcon = "Icon/Sword";
        rifleman.title = "Rifleman";
        rifleman.icon = "Icon/Crosshair";
        // The offers point at the fixture's own upgrades and card, so a test can tell a pick by
        // its address. The second has no card, which is the case shown as "[All Squads]" without
        // hero icons. The three levels differ, so each button's level text can be told from the
        // others'.
        offers = {UpgradeInfo{&health, &rifleman, "<color=yellow>100 </color><color=green>+ 20</color>", 2},
                  UpgradeInfo{&speed, nullptr, "<color=yellow>5.0 </color><color=green>+ 0.5</color>", 0},
                  UpgradeInfo{&damage, &rifleman, "<color=yellow>22 </color><color=green>+ 3</color>", 1}};

        // The squad container's part: the offers, before the request returns.
        answer = [this] {
            // Logged before the offers go out, so anything they set off is recorded after it.
            // `offers` is read afresh at each request: a test that changes the list changes the
            // next choice, not the one already open.
            log.push_back("request");
            EventManager::Fire_onUpgradeInfosReady(offers);
        };
        paused = [this](bool p) { log.push_back(p ? "pause" : "resume"); };
        selected = [this](UpgradeInfo u) { picks.push_back(u); };
        recruited = [this](SquadCard* c) { recruits.push_back(c); };
        EventManager::onUpgradeRequest.add(engine::Delegate<>::of(&answer));
        EventManager::onPause.add(engine::Delegate<bool>::of(&paused));
        EventManager::onUpgradeSelected.add(engine::Delegate<UpgradeInfo>::of(&selected));
        EventManager::onNewSquadSelected.add(engine::Delegate<SquadCard*>::of(&recruited));
    }
    // The cards come from this test's temporary directory, so they are dropped here for the next
    // test to load its own. The body runs before the members are destroyed, while `dir` and `root`
    // still stand.
    ~UpgradePanelTest() override { SquadCard::ForgetCatalogue(); }

    std::vector<UpgradeButton*> buttons() const { return panel->buttons(); }
    static float scaleOf(const UpgradeButton* b) { return b->transform().localScale().x; }
    std::vector<float> scales() const {
        std::vector<float> out;
        for (const UpgradeButton* b : buttons()) out.push_back(scaleOf(b));
        return out;
    }
    std::string titleOf(const UpgradeButton* b) const { return b->title->text(); }

    // A catalogue of squad cards with only `titles`, one kind each.
    void squadCards(const std::vector<std::pair<std::string, std::string>>& kindsAndTitles) {
        engine::Templates::add("UpgradePanelTest/Member", [](engine::SceneObject&) {});
        fs::create_directories(dir / "SquadCards");
        // One file per kind, named after it, so a kind given twice would leave only its last
        // title. The doubled braces are format escapes that come out as single ones; the two plain
        // pairs take the kind and the title.
        for (const auto& [kind, title] : kindsAndTitles)
            std::ofstream(dir / "SquadCards" / (kind + ".json")) << fmt::format(
                R"({{"stats": {{"MaxHP": 100, "Damage": 10, "DamageRadius": 0, "MovementSpeed": 5, "AttackDistance": 5,
                     "AttackInterval": 1, "Accuracy": 0.5}}, "prefab": "UpgradePanelTest/Member", "projectileSpeed": 20,
                     "heroType": "{}", "title": "{}", "description": "d", "icon": "Icon/Bomb"}})",
                kind, title);
        // Comes after the files are written, so that the next use of the catalogue reads these
        // cards and not ones loaded earlier.
        SquadCard::ForgetCatalogue();
    }

    UpgradePanel* panel = nullptr;
    Upgrade health, speed, damage;
    SquadCard rifleman;
    std::vector<UpgradeInfo> offers;
    // Requests, pauses and resumes share one list because the tests check their order against each
    // other, which separate counters could not show.
    std::vector<std::string> log;
    std::vector<UpgradeInfo> picks;
    std::vector<SquadCard*> recruits;
    std::function<void()> answer;
    std::function<void(bool)> paused;
    std::function<void(UpgradeInfo)> selected;
    std::function<void(SquadCard*)> recruited;
    testsupport::TempDir dir{"ringsquad-panel"};
    // Must stay declared after `dir`: it is built from that path, and being destroyed first it
    // lets go of the directory before the directory is removed.
    testsupport::ScopedResourceRoot root{dir.path()};
};

TEST_F(UpgradePanelTest, ALevelUpPausesFirstThenAsksAndTheButtonsSpringInThreeTenthsOfASecondApart) {
    EXPECT_FALSE(panel->object().activeSelf()) << "hidden from its creation on";
    // The hub calls its listeners before returning, so the pause, the request, the answer and the
    // making of the buttons are all done by the next line, with no frame run.
    EventManager::Fire_onPlayerLevelUp(2);
    EXPECT_THAT(log, ElementsAre("pause", "request")) << "paused before the offers are asked for";
    EXPECT_TRUE(panel->object().activeSelf());
    EXPECT_EQ(panel->choice(), UpgradePanel::Choice::Upgrades);
    EXPECT_EQ(panel->levelUpTextT->text(), "Level Up!");
    ASSERT_EQ(buttons().size(), 3u);
    EXPECT_THAT(scales(), ElementsAre(0.0f, 0.0f, 0.0f)) << "nothing to see or press yet";

    // Each button starts at twice its size (0.3, 0.6, 0.9 s) and rests at 0.9 0.2 s later.
    const float start[] = {0.3f, 0.6f, 0.9f};
    for (int i = 0; i < 3; ++i) {
        // Frames here last 1/64 s. For the first button this stops at frame 18 (0.28125 s), before
        // its 0.3 s, and the later stop is frame 21 (0.328125 s), just after it appears and still
        // well above 1.5 in size.
        until(start[i] - 0.02f);
        EXPECT_EQ(scaleOf(buttons()[i]), 0.0f) << "button " << i << " not yet";
        until(start[i] + 0.02f);
        EXPECT_GT(scaleOf(buttons()[i]), 1.5f) << "button " << i << " springs in large";
        EXPECT_FALSE(buttons()[i]->button->interactable) << "and takes no click on its way";
        // The last button has no successor, so without this check the index would run past the
        // end.
        if (i < 2) {
            EXPECT_EQ(scaleOf(buttons()[i + 1]), 0.0f) << "the next one waits";
        }
    }
    until(kAll);
    EXPECT_THAT(scales(), ElementsAre(0.9f, 0.9f, 0.9f));
    for (const UpgradeButton* b : buttons()) EXPECT_TRUE(b->button->interactable);
    EXPECT_THAT(log, ElementsAre("pause", "request")) << "still paused";
}

TEST_F(UpgradePanelTest, EitherChoicesTitleLandsFromFiveTimesItsSizeInFifteenHundredthsOfASecond) {
    squadCards({{"Bomber", "Bomber"}});
    const std::function<void()> openings[] = {[] { EventManager::Fire_onPlayerLevelUp(2); },
                                              [] { EventManager::Fire_onGetNewSquad(); }};
    // The title belongs to the panel and is not remade with the buttons, so one reference serves
    // both openings. The second opening comes with the first still unanswered and must set the
    // title back from 1 to 5.
    const engine::Transform& title = panel->levelUpTextT->transform();
    for (const auto& open : openings) {
        open();
        EXPECT_EQ(title.localScale(), glm::vec3(5.0f));
        frames(5);
        // Linear from 5 to 1: five frames of 1/64 s are 0.078125 s, a little over half of 0.15 s,
        // which gives about 2.917.
        EXPECT_FLOAT_EQ(title.localScale().x, 5.0f - 4.0f * (5.0f * kFrame) / 0.15f);
        frames(5);  // 10 frames reach 0.15 s
        EXPECT_EQ(title.localScale(), glm::vec3(1.0f));
    }
}

TEST_F(UpgradePanelTest, OffersShowTheirTargetIconsAndLevelAndAClickShowsTheLevelItLeadsTo) {
    EventManager::Fire_onPlayerLevelUp(2);
    until(kAll);
    const std::vector<UpgradeButton*> b = buttons();
    EXPECT_EQ(titleOf(b[0]), "Tougher Squad\n[Rifleman]");
    EXPECT_EQ(b[0]->mainIcon->sprite, "Icon/Heart");
    EXPECT_EQ(b[0]->heroIcon->sprite, "Icon/Crosshair");
    EXPECT_TRUE(b[0]->heroIcon->enabled());
    EXPECT_TRUE(b[0]->heroIconBack->enabled());
    EXPECT_EQ(b[0]->description->text(), offers[0].description);
    EXPECT_EQ(b[0]->level->text(), "Lvl 2");
    EXPECT_EQ(titleOf(b[1]), "Quick March\n[All Squads]");
    EXPECT_FALSE(b[1]->heroIcon->enabled()) << "the squad's shared stats: no card's badge";
    EXPECT_FALSE(b[1]->heroIconBack->enabled());
    EXPECT_EQ(b[1]->level->text(), "Lvl 0");
    for (const UpgradeButton* button : b) EXPECT_FALSE(button->checkIcon->enabled());

    tap(b[0]->object());
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].upgrade, &health);
    EXPECT_EQ(picks[0].heroCard, &rifleman);
    // The pick carries the level as it was offered, 2; only the button's label moves on to 3.
    EXPECT_EQ(picks[0].level, 2);
    EXPECT_EQ(b[0]->level->text(), "<color=green>Lvl 3</color>");
    EXPECT_TRUE(b[0]->checkIcon->enabled());
    EXPECT_FALSE(b[1]->checkIcon->enabled());

    // The chosen button gives: in to half its size in 0.05 s, then back out to 0.8 in 0.2 s,
    // each phase ending on its size on the frame that reaches its time (the 4th, and 13 later).
    const struct {
        int frame;  // after the click's
        float scale;
    } punch[] = {{0, 0.9f}, {2, 0.65f}, {4, 0.5f}, {12, 0.6875f}, {16, 0.78125f}, {17, 0.8f}, {30, 0.8f}};
    // The table counts frames from the click, so each step runs only the difference. Frame 2 is
    // 0.03125 s into the first phase: 0.9 - 0.4 * 0.625 = 0.65. Frame 12 is 8 frames into the
    // second: 0.5 + 0.3 * 0.625 = 0.6875. The panel is hidden from the click on, so the scale must
    // keep moving on a button nobody sees.
    int done = 0;
    for (const auto& p : punch) {
        frames(p.frame - done);
        done = p.frame;
        EXPECT_FLOAT_EQ(scaleOf(b[0]), p.scale) << p.frame << " frames after the click";
    }
}

TEST_F(UpgradePanelTest, OneClickAppliesTheChoiceOnceAndResumesPlay) {
    EventManager::Fire_onPlayerLevelUp(2);
    until(kAll);
    UpgradeButton* second = buttons()[1];
    const glm::vec2 where = at(second->object());
    tap(where);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].upgrade, &speed);
    EXPECT_THAT(log, ElementsAre("pause", "request", "resume"));
    EXPECT_FALSE(panel->object().activeSelf());
    EXPECT_EQ(panel->choice(), UpgradePanel::Choice::None);

    // Another tap where it was, a tap on another button's place, and the button clicked again
    // by hand: nothing more.
    tap(where);
    tap(at(buttons()[0]->object()));
    // These two calls skip the finger and the hit test, so the hidden panel cannot be what stops
    // them: the code behind the click has to refuse a second pick itself.
    second->onClick_Upgrade(second->upgradeInfo);
    second->button->onClick.raise();
    frames(30);
    EXPECT_EQ(picks.size(), 1u);
    EXPECT_THAT(log, ElementsAre("pause", "request", "resume"));
}

TEST_F(UpgradePanelTest, ADoubleTapOrTwoFingersOnTwoButtonsInOneFramePickOnce) {
    EventManager::Fire_onPlayerLevelUp(2);
    until(kAll);
    const glm::vec2 first = at(buttons()[0]->object());
    const glm::vec2 third = at(buttons()[2]->object());
    // Two taps on the first button and a second finger lifting off the third, all in one frame.
    input.pointerDown(0, first);
    input.pointerDown(1, third);
    input.pointerUp(0, first);
    input.pointerUp(1, third);
    input.pointerDown(0, first);
    input.pointerUp(0, first);
    frame();
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].upgrade, &health);
    EXPECT_THAT(log, ElementsAre("pause", "request", "resume"));
}

TEST_F(UpgradePanelTest, TapsWhileTheButtonsSpringInPickNothingAndTheChoiceStaysOpen) {
    EventManager::Fire_onPlayerLevelUp(2);
    std::vector<UpgradeButton*> b = buttons();
    frame();  // laid out
    const glm::vec2 place[] = {at(b[0]->object()), at(b[1]->object()), at(b[2]->object())};
    tap(place[1]);  // nothing shown yet: the backdrop takes it
    until(0.35f);
    // Makes sure the first button is really out and still large; otherwise the taps below would
    // land on the backdrop and prove nothing about a button in motion.
    ASSERT_GT(scaleOf(b[0]), 1.0f);
    // The first, twice its size, covers where the second will stand: neither tap picks it.
    tap(place[0]);
    tap(place[1]);
    until(0.65f);
    tap(place[1]);
    until(0.95f);
    tap(place[2]);
    EXPECT_TRUE(picks.empty());
    EXPECT_TRUE(panel->object().activeSelf());
    EXPECT_THAT(log, ElementsAre("pause", "request"));

    // A finger that went down during the spring-in and lifts on the resting button picks it.
    input.pointerDown(0, place[2]);
    until(kAll);
    input.pointerUp(0, place[2]);
    frame();
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].upgrade, &damage);
}

TEST_F(UpgradePanelTest, TheNextLevelUpReplacesTheOldButtonsAndAButtonGoneBeforeItsTimeIsNotShown) {
    EventManager::Fire_onPlayerLevelUp(2);
    until(kAll);
    tap(buttons()[2]->object());
    // A `Ref` turns false once its object is destroyed, so the test can ask about the old button
    // without touching a dangling pointer.
    const engine::Ref<engine::SceneObject> old(buttons()[0]->object());
    EXPECT_EQ(buttons().size(), 3u) << "the old buttons stay, hidden, until the next choice";

    offers.pop_back();
    EventManager::Fire_onPlayerLevelUp(3);
    EXPECT_FALSE(old) << "the next opening destroys them first";
    ASSERT_EQ(buttons().size(), 2u);
    const engine::Ref<engine::SceneObject> early(buttons()[0]->object());
    // Destroyed before its 0.3 s have passed, so the spring-in still to come has to notice that
    // the button is gone. The other one must still arrive, and `buttons()` must leave out the
    // missing one.
    buttons()[0]->object().destroy();
    until(now() + kAll);
    EXPECT_FALSE(early);
    ASSERT_EQ(buttons().size(), 1u);
    EXPECT_EQ(scaleOf(buttons()[0]), 0.9f);
    tap(buttons()[0]->object());
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[1].upgrade, &speed);
}

TEST_F(UpgradePanelTest, ARecruitOffersThreeSquadmatesEvenTheSameCardAndAClickAddsOneAndResumes) {
    squadCards({{"Bomber", "Bomber"}});
    EventManager::Fire_onGetNewSquad();
    EXPECT_THAT(log, ElementsAre("pause")) << "no upgrade request for squadmates";
    EXPECT_EQ(panel->levelUpTextT->text(), "Choose a Squadmate!");
    EXPECT_EQ(panel->choice(), UpgradePanel::Choice::Squads);
    const std::vector<UpgradeButton*> b = buttons();
    ASSERT_EQ(b.size(), 3u);
    SquadCard* bomber = SquadCard::GetAll().front();
    for (const UpgradeButton* button : b) {
        EXPECT_EQ(titleOf(button), "Bomber") << "one card in the catalogue: offered three times";
        EXPECT_EQ(button->mainIcon->sprite, "Icon/Bomb");
        EXPECT_EQ(button->description->text(), "d");
        EXPECT_FALSE(button->level->object().activeSelf());
        EXPECT_FALSE(button->heroIcon->enabled());
        EXPECT_FALSE(button->heroIconBack->enabled());
    }
    until(kAll);
    // The place is kept before the click because the buttons in `b` are destroyed by it; reading
    // the position again for the second tap would use a dead pointer.
    const glm::vec2 where = at(b[1]->object());
    tap(where);
    tap(where);
    EXPECT_THAT(recruits, ElementsAre(bomber));
    EXPECT_TRUE(picks.empty());
    EXPECT_THAT(log, ElementsAre("pause", "resume"));
    EXPECT_FALSE(panel->object().activeSelf());
    EXPECT_TRUE(buttons().empty()) << "a squadmate choice takes its buttons with it";
}

TEST_F(UpgradePanelTest, ARecruitWhileTheUpgradesShowReplacesThemAndOnlyTheSquadmateClickResumes) {
    squadCards({{"Rifleman", "Rifleman"}, {"Shotgun", "Shotgunner"}});
    EventManager::Fire_onPlayerLevelUp(2);
    // At this point the first upgrade button is out while the other two still wait for their turn,
    // so the recruit replaces a choice whose spring-in is unfinished.
    until(0.5f);
    EventManager::Fire_onGetNewSquad();
    EXPECT_EQ(panel->choice(), UpgradePanel::Choice::Squads);
    // An upgrade pick raised from elsewhere meanwhile closes nothing.
    EventManager::Fire_onUpgradeSelected(offers[0]);
    EXPECT_TRUE(panel->object().activeSelf());
    until(now() + kAll);
    const std::vector<UpgradeButton*> b = buttons();
    ASSERT_EQ(b.size(), 3u);
    for (const UpgradeButton* button : b) EXPECT_THAT(titleOf(button), testing::AnyOf("Rifleman", "Shotgunner"));
    tap(b[0]->object());
    EXPECT_EQ(recruits.size(), 1u);
    // Each opening raises its own pause, yet the one click answers both with a single resume.
    EXPECT_THAT(log, ElementsAre("pause", "request", "pause", "resume"));

    // Every button draws its own card: over a few recruits each kind comes up.
    std::set<std::string> offered;
    // Eight openings of three buttons make 24 draws. If both cards are equally likely each time,
    // the chance of seeing only one kind is 2 / 2^24, about one in eight million. No frame is
    // needed, as the titles are set when the event returns.
    for (int i = 0; i < 8; ++i) {
        EventManager::Fire_onGetNewSquad();
        for (const UpgradeButton* button : buttons()) offered.insert(titleOf(button));
    }
    // A `std::set` keeps its strings sorted, so the order given here is alphabetical and does not
    // depend on the draws.
    EXPECT_THAT(offered, ElementsAre("Rifleman", "Shotgunner"));
}

TEST_F(UpgradePanelTest, TheLevelsEndHidesThePanelLeavesThePauseAndOpensNoMoreChoices) {
    EventManager::Fire_onPlayerLevelUp(2);
    // The second button is halfway through its spring-in and the third has not started, so the
    // level ends with work still pending; the wait further down runs past the time it would have
    // finished.
    until(0.7f);
    EventManager::Fire_onLevelCompleted(false);
    EXPECT_FALSE(panel->object().activeSelf());
    EXPECT_EQ(panel->choice(), UpgradePanel::Choice::LevelEnded);
    EXPECT_THAT(log, ElementsAre("pause", "request")) << "the pause stays as the level's end left it";

    // Late arrivals: a level-up, a recruit, a pick. None opens the panel or lifts the pause.
    EventManager::Fire_onPlayerLevelUp(3);
    EventManager::Fire_onGetNewSquad();
    EventManager::Fire_onUpgradeSelected(offers[0]);
    until(now() + kAll);
    EXPECT_FALSE(panel->object().activeSelf());
    EXPECT_THAT(log, ElementsAre("pause", "request"));
    EXPECT_EQ(recruits.size(), 0u);
}

TEST_F(UpgradePanelTest, ALevelUpWithNothingToOfferSaysSoAndLetsPlayGoOn) {
    offers.clear();
    engine::log::Capture captured;
    // The warning is expected, so it is kept off the console; the capture still receives it. The
    // level is raised again before the checks because a failing `ASSERT` leaves the test at once
    // and would keep later tests silent.
    engine::log::setConsoleLevel(spdlog::level::off);
    EventManager::Fire_onPlayerLevelUp(2);
    engine::log::setConsoleLevel(spdlog::level::trace);
    // The resume comes within the same call as the pause. With no buttons there is nothing to
    // click, so a panel left open here would hold the game paused for good.
    EXPECT_THAT(log, ElementsAre("pause", "request", "resume"));
    EXPECT_FALSE(panel->object().activeSelf());
    ASSERT_EQ(captured.texts().size(), 1u);
    EXPECT_EQ(captured.texts()[0], "no upgrade to offer at this level-up; play goes on");
}

}  // namespace
