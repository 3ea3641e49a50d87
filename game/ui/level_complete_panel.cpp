/*
 * Waits hidden for the level's result, then reveals the word and one button in a timed routine,
 * and reloads the game scene when that button is pressed. The button's listener is added only once
 * the result is known, so the other button stays hidden and unwired.
 */
#include "game/ui/level_complete_panel.h"

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/core/event_manager.h"
#include "game/core/scene_changer.h"
#include "game/toolkit/nimbo_engine.h"
#include "game/ui/ui_sounds.h"

void LevelCompletePanel::onCreate() {
    // Hidden one by one, so that activating the panel later does not show them all at once; CR
    // reveals each in turn.
    if (text_state) text_state->object().setActive(false);
    if (button_success) button_success->object().setActive(false);
    if (button_fail) button_fail->object().setActive(false);
    EventManager::onLevelCompleted.add<&LevelCompletePanel::onLevelCompleted>(this);
    object().setActive(false);
}

void LevelCompletePanel::onLevelCompleted(bool isSuccess) {
    // Unsubscribing first makes a later result find no listener here.
    EventManager::onLevelCompleted.remove<&LevelCompletePanel::onLevelCompleted>(this);
    object().setActive(true);
    engine::Button* chosen = isSuccess ? button_success : button_fail;
    if (text_state) {
        text_state->setText(isSuccess ? "SUCCESS!" : "FAILED!");
        text_state->color = isSuccess ? kSuccessColor : kFailColor;
    }
    if (chosen) {
        if (isSuccess) chosen->onClick.add<&LevelCompletePanel::onClick_button_success>(this);
        else chosen->onClick.add<&LevelCompletePanel::onClick_button_failed>(this);
    }
    // Without an authored button the reference is empty: the word still shows and the routine ends
    // after its wait.
    startRoutine(CR(chosen ? engine::Ref<engine::SceneObject>(chosen->object()) : engine::Ref<engine::SceneObject>()));
}

engine::Routine LevelCompletePanel::CR(engine::Ref<engine::SceneObject> buttonT) {
    if (text_state) {
        engine::SceneObject& word = text_state->object();
        word.setActive(true);
        co_await NimboEngine::Scale_OverTime(word, glm::vec3(8.0f), glm::vec3(1.0f), kWordTime);
    }
    // With a word, the button appears at 0.1 + 0.8 = 0.9 seconds and reaches full size at 1.1.
    co_await engine::Wait::seconds(kButtonWait);
    if (engine::SceneObject* b = buttonT.get()) {
        b->setActive(true);
        co_await NimboEngine::Scale_OverTime(buttonT, glm::vec3(0.0f), glm::vec3(1.0f), kButtonTime);
    }
}

void LevelCompletePanel::onClick_button_success() { reload(); }

void LevelCompletePanel::onClick_button_failed() { reload(); }

void LevelCompletePanel::reload() {
    // Never cleared here: the reloaded scene brings its own panel.
    if (reloading_) return;
    reloading_ = true;
    if (button_success) button_success->interactable = false;
    if (button_fail) button_fail->interactable = false;
    UiSounds::PlayNear(object(), clickSound);
    SceneChanger::ChangeScene(SceneIndex::Game);
}
