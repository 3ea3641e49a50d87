/*
 * Opens and closes the menu, and tracks whether the game would be paused without it. Open notes
 * the pause already in force, onPause keeps that note current while the menu is open, and Resume
 * and Restart use it to decide whether the pause may be lifted. Setting buttons edit a copy of the
 * settings and hand it to changeSettings, the one place that applies, saves and shows them.
 */
#include "game/ui/pause_menu.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/scene_changer.h"
#include "game/core/scene_index.h"
#include "game/ui/ui_sounds.h"

namespace {
std::string onOff(const char* what, bool on) { return fmt::format("{}: {}", what, on ? "On" : "Off"); }
}  // namespace

template <auto Method>
void PauseMenu::wire(const engine::Ref<engine::Button>& button) {
    // An unset button is skipped, which leaves its action without a press to start it.
    if (!button) return;
    button->onClick.add<&PauseMenu::playClick>(this);
    button->onClick.add<Method>(this);
}

void PauseMenu::onCreate() {
    settings_ = GameSettings::Load();
    settings_.Apply();
    if (menu) menu->setActive(false);
    showTexts();
    wire<&PauseMenu::Open>(pauseButton);
    wire<&PauseMenu::Resume>(resumeButton);
    wire<&PauseMenu::Restart>(restartButton);
    wire<&PauseMenu::Quieter>(quieterButton);
    wire<&PauseMenu::Louder>(louderButton);
    wire<&PauseMenu::ToggleScreenShake>(screenShakeButton);
    wire<&PauseMenu::ToggleDamageNumbers>(damageNumbersButton);
    EventManager::onPause.add<&PauseMenu::onPause>(this);
    EventManager::onLevelCompleted.add<&PauseMenu::onLevelCompleted>(this);
    if (engine::Input* input = engine::Input::current()) input->focusLost.add<&PauseMenu::onFocusLost>(this);
}

void PauseMenu::onStart() {
    // On the first frame, when the game manager (made before the menu) already listens.
    if (pausedForRestart_) {
        // The flag is static, so it outlives the menu that set it; it is cleared here so that only
        // one start uses it.
        pausedForRestart_ = false;
        raisePause(false);
    }
}

void PauseMenu::onDestroy() {
    // The input outlives scenes; the hub empties its own events.
    if (engine::Input* input = engine::Input::current()) input->focusLost.remove<&PauseMenu::onFocusLost>(this);
}

void PauseMenu::Open() {
    if (open_ || GameManager::isFinished()) return;
    open_ = true;
    // Read before raisePause(true), after which the menu's own pause would be counted as someone
    // else's.
    othersPaused_ = GameManager::isPaused();
    if (menu) menu->setActive(true);
    showPauseButton(false);
    raisePause(true);
}

void PauseMenu::Resume() {
    // During a restart the menu stays open and the pause stays on until the scene is replaced.
    if (!open_ || restarting_) return;
    open_ = false;
    if (menu) menu->setActive(false);
    // The level may have ended behind the open menu, and then the button stays hidden.
    showPauseButton(!GameManager::isFinished());
    // If a level-up choice paused the game before the menu opened, othersPaused_ is true and the
    // choice stays paused after Resume.
    if (!othersPaused_) raisePause(false);
}

void PauseMenu::Restart() {
    // A second press while the first reload runs would only load the scene twice.
    if (!open_ || restarting_) return;
    restarting_ = true;
    // Nothing is lifted here, so the fight stays still during the reload. If something else held
    // the pause too, the flag is false and the next menu leaves the pause alone.
    pausedForRestart_ = !othersPaused_;
    SceneChanger::ChangeScene(SceneIndex::Game);
}

void PauseMenu::Quieter() {
    GameSettings changed = settings_;
    // A stored volume need not be a multiple of the step: 10 goes to 0, not -10.
    changed.soundVolume = std::max(0, changed.soundVolume - GameSettings::kVolumeStep);
    changeSettings(changed);
}

void PauseMenu::Louder() {
    GameSettings changed = settings_;
    // Likewise 90 goes to 100, not 110.
    changed.soundVolume = std::min(GameSettings::kMaxVolume, changed.soundVolume + GameSettings::kVolumeStep);
    changeSettings(changed);
}

void PauseMenu::ToggleScreenShake() {
    GameSettings changed = settings_;
    changed.screenShake = !changed.screenShake;
    changeSettings(changed);
}

void PauseMenu::ToggleDamageNumbers() {
    GameSettings changed = settings_;
    changed.damageNumbers = !changed.damageNumbers;
    changeSettings(changed);
}

void PauseMenu::onPause(bool isPaused) {
    // The menu's own pause must not overwrite the note, or Resume would take it for another's and
    // never lift it.
    if (open_ && !raising_) othersPaused_ = isPaused;
}

void PauseMenu::onLevelCompleted(bool) { showPauseButton(false); }

void PauseMenu::onFocusLost() { Open(); }

void PauseMenu::raisePause(bool isPaused) {
    // Raised just around the call, so onPause can tell this event from those of others.
    raising_ = true;
    EventManager::Fire_onPause(isPaused);
    raising_ = false;
}

void PauseMenu::changeSettings(const GameSettings& changed) {
    settings_ = changed;
    // Applied before saving, so the change takes effect even when the disk refuses it.
    settings_.Apply();
    settings_.Save();
    showTexts();
}

void PauseMenu::showTexts() {
    if (volumeText)
        volumeText->setText(settings_.soundVolume == 0 ? std::string("Sound: Off")
                                                       : fmt::format("Sound: {}%", settings_.soundVolume));
    if (screenShakeText) screenShakeText->setText(onOff("Screen shake", settings_.screenShake));
    if (damageNumbersText) damageNumbersText->setText(onOff("Damage numbers", settings_.damageNumbers));
}

void PauseMenu::playClick() { UiSounds::PlayNear(object(), clickSound); }

void PauseMenu::showPauseButton(bool shown) {
    if (pauseButton) pauseButton->object().setActive(shown);
}
