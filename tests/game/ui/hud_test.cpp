// The HUD's meters and the result panel: the experience and chapter bars follow their ratios
// and hide at the level's end; the result springs in, and its button reloads the game scene
// once, however often it is pressed. And the sparks a squad member throws at a level-up.

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/scene_changer.h"
#include "game/core/scene_index.h"
#include "game/progression/chapter_manager.h"
#include "game/progression/player_level_manager.h"
#include "game/ui/chapter_area.h"
#include "game/ui/level_area.h"
#include "game/ui/level_complete_panel.h"
#include "game/ui/level_up_fx.h"
#include "game/squad/squad.h"
#include "tests/game/ui/panel_fixture.h"

namespace {

engine::SceneObject& rectObject(engine::Scene& scene, const char* name, engine::SceneObject& parent, glm::vec2 size) {
    engine::SceneObject& o = scene.create(name, &parent);
    o.addComponent<engine::RectTransform>().sizeDelta = size;
    return o;
}

class HudMetersTest : public paneltest::PanelTest {
protected:
    HudMetersTest() {
        PlayerLevelManager::PlayerLevel = 1;  // as a level's player level manager starts it
        engine.beginCreationBatch();  // authored before any creation step runs, as a scene is
        engine::SceneObject& levelMeter = rectObject(scene(), "LevelArea", canvas, {500, 150});
        level = &levelMeter.addComponent<LevelArea>();
        level->fill = &rectObject(scene(), "Fill", levelMeter, {460, 40}).addComponent<engine::Image>();
        level->text = &rectObject(scene(), "Text", levelMeter, {460, 80}).addComponent<engine::Label>();
        engine::SceneObject& chapterMeter = rectObject(scene(), "ChapterArea", canvas, {500, 150});
        chapter = &chapterMeter.addComponent<ChapterArea>();
        chapter->chapterFill = &rectObject(scene(), "Fill", chapterMeter, {460, 40}).addComponent<engine::Image>();
        chapter->chaptertext = &rectObject(scene(), "Text", chapterMeter, {460, 80}).addComponent<engine::Label>();
        engine.endCreationBatch();
    }
    ~HudMetersTest() override { ChapterManager::ChapterLevel = 0; }

    LevelArea* level = nullptr;
    ChapterArea* chapter = nullptr;
};

TEST_F(HudMetersTest, TheMetersStartEmptyFollowTheirRatiosAndHideAtTheLevelsEnd) {
    ChapterManager::ChapterLevel = 2;
    frame();
    EXPECT_EQ(level->fill->fillAmount(), 0.0f);
    EXPECT_EQ(level->text->text(), "Level 1");
    EXPECT_EQ(chapter->chapterFill->fillAmount(), 0.0f);
    EXPECT_EQ(chapter->chaptertext->text(), "Chapter 2");

    EventManager::Fire_onExpRatio(0.92f);
    EventManager::Fire_onChapterCompleteRatio(0.5f);
    EXPECT_FLOAT_EQ(level->fill->fillAmount(), 0.92f);
    EXPECT_FLOAT_EQ(chapter->chapterFill->fillAmount(), 0.5f);

    // A level-up: the label and a punch of the meter, and the bar empty with the ratio after it.
    EventManager::Fire_onPlayerLevelUp(2);
    EventManager::Fire_onExpRatio(0.0f);
    EXPECT_EQ(level->text->text(), "Level 2");
    EXPECT_EQ(level->fill->fillAmount(), 0.0f);
    until(now() + 0.09f);
    EXPECT_GT(level->transform().localScale().x, 1.1f) << "punched up";
    until(now() + 0.25f);
    EXPECT_EQ(level->transform().localScale(), glm::vec3(1.0f)) << "and back";

    // Past the kill target the ratio goes on rising; the bar stays full.
    EventManager::Fire_onChapterCompleteRatio(1.35f);
    EXPECT_EQ(chapter->chapterFill->fillAmount(), 1.0f);

    EventManager::Fire_onLevelCompleted(true);
    EXPECT_FALSE(level->object().activeSelf());
    EXPECT_FALSE(chapter->object().activeSelf());
}

class ResultPanelTest : public paneltest::PanelTest {
protected:
    ResultPanelTest() {
        engine.scenes().add(static_cast<int>(SceneIndex::Transition), "Transition", [this](engine::Scene&) { ++transitions; });
        engine.scenes().add(static_cast<int>(SceneIndex::Game), "Game", [this](engine::Scene&) { ++gameLoads; });
        engine.beginCreationBatch();
        engine::SceneObject& o = rectObject(scene(), "LevelCompletePanel", canvas, {1080, 1920});
        o.addComponent<engine::Image>();
        word = &rectObject(scene(), "State", o, {1000, 250}).addComponent<engine::Label>();
        success = &button(o, "ButtonSuccess");
        fail = &button(o, "ButtonFail");
        panel = &o.addComponent<LevelCompletePanel>();
        panel->text_state = word;
        panel->button_success = success;
        panel->button_fail = fail;
        engine.endCreationBatch();
    }

    engine::Button& button(engine::SceneObject& parent, const char* name) {
        engine::SceneObject& b = rectObject(scene(), name, parent, {700, 200});
        b.getComponent<engine::RectTransform>()->anchoredPosition = {0, -300};
        b.addComponent<engine::Image>();
        return b.addComponent<engine::Button>();
    }
    // Frames enough for a scene change through the transition to finish.
    void settle() { frames(10); }

    LevelCompletePanel* panel = nullptr;
    engine::Label* word = nullptr;
    engine::Button* success = nullptr;
    engine::Button* fail = nullptr;
    int transitions = 0;
    int gameLoads = 0;
};

TEST_F(ResultPanelTest, ASuccessShowsGreenAndTheNextChaptersButtonWhichGrowsInAfterTheWord) {
    EXPECT_FALSE(panel->object().activeSelf()) << "hidden from its creation on";
    EXPECT_FALSE(word->object().activeSelf());
    EventManager::Fire_onLevelCompleted(true);
    EXPECT_TRUE(panel->object().activeSelf());
    EXPECT_EQ(word->text(), "SUCCESS!");
    EXPECT_EQ(word->color, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(word->object().activeSelf());
    EXPECT_EQ(word->transform().localScale(), glm::vec3(8.0f)) << "the word springs in from eight times its size";
    until(0.12f);
    EXPECT_EQ(word->transform().localScale(), glm::vec3(1.0f));

    until(0.88f);
    EXPECT_FALSE(success->object().activeSelf()) << "no sooner than 0.9 s";
    until(0.95f);
    ASSERT_TRUE(success->object().activeSelf());
    EXPECT_LT(success->transform().localScale().x, 0.4f) << "growing from nothing";
    until(1.15f);
    EXPECT_EQ(success->transform().localScale(), glm::vec3(1.0f));
    EXPECT_FALSE(fail->object().activeSelf()) << "the other button stays hidden";
}

TEST_F(ResultPanelTest, AFailureShowsYellowAndTheRetryButtonAndALaterResultChangesNothing) {
    EventManager::Fire_onLevelCompleted(false);
    EventManager::Fire_onLevelCompleted(true);  // the boss falls after the squad did
    EXPECT_EQ(word->text(), "FAILED!");
    EXPECT_EQ(word->color, glm::vec4(1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f));
    until(1.2f);
    EXPECT_TRUE(fail->object().activeSelf());
    EXPECT_FALSE(success->object().activeSelf());
    EXPECT_EQ(fail->transform().localScale(), glm::vec3(1.0f));
}

TEST_F(ResultPanelTest, TheButtonPressedTwiceOrDoubleTappedReloadsTheGameSceneOnce) {
    EventManager::Fire_onLevelCompleted(false);
    until(1.2f);
    const glm::vec2 where = at(fail->object());
    // A double tap within a frame, then another tap and a click by hand before the change lands.
    input.pointerDown(0, where);
    input.pointerUp(0, where);
    input.pointerDown(0, where);
    input.pointerUp(0, where);
    frame();
    EXPECT_TRUE(panel->reloading());
    fail->onClick.raise();
    panel->onClick_button_failed();
    panel->onClick_button_success();
    settle();
    EXPECT_EQ(transitions, 1);
    EXPECT_EQ(gameLoads, 1);
    EXPECT_EQ(engine.scenes().active().name(), "Game");
}

TEST_F(ResultPanelTest, AClickWhileTheButtonGrowsStillReloadsOnce) {
    EventManager::Fire_onLevelCompleted(true);
    until(0.95f);
    ASSERT_TRUE(success->object().activeSelf());
    tap(success->object());  // a small target still, under the finger that waited for it
    tap(success->object());
    settle();
    EXPECT_EQ(gameLoads, 1);
}

using LevelUpFXTest = testsupport::EngineTest;

TEST_F(LevelUpFXTest, ASquadMemberThrowsItsSparksAtEachOfItsLevelUps) {
    engine::SceneObject& member = make("Rifleman");
    Squad& squad = member.addComponent<Squad>();
    engine::SceneObject& fx = member.createChild("LevelUpFX");
    const auto& sparks = fx.addComponent<engine::ParticleSystem>();
    fx.addComponent<LevelUpFX>().burst = 12;
    frame();
    EXPECT_TRUE(sparks.particles().empty());
    squad.onlevelUp.raise();
    EXPECT_EQ(sparks.particles().size(), 12u);
    fx.destroy();
    frame();
    // Heard by nobody now: the destroyed effect's handler is passed over (a call into the freed
    // effect is what the sanitizer build would catch).
    squad.onlevelUp.raise();
}

}  // namespace
