#pragma once
// PauseMenu: the pause button in the top-right corner of the game screen and the menu it opens:
// Resume, Restart, and the player's settings (sound volume, screen shake, damage numbers). The
// menu also opens by itself when the player turns away from the game (the window loses focus
// or is minimised, the phone sends the app to the background), so a fight never goes on
// unwatched.
//
// It pauses as the level-up panel does, through the hub's onPause, and lifts only its own
// pause: it keeps what every other onPause said while it is open (a level-up or recruit choice
// opening, the level's end, a pause carried over from the last level) and raises
// onPause(false) on Resume only when nothing else holds the game paused. Its backdrop covers
// the screen, so nothing under it (a choice panel) can be pressed while it is open.
//
// Once the level is over the button hides and the menu opens no more: the result panel has the
// screen. A menu already open then stays open until the player resumes.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ui/game_settings.h"

namespace engine {
class Button;
class Label;
class SceneObject;
}  // namespace engine

class PauseMenu : public engine::Component {
public:
    // Authored with the menu (app/scenes.cpp); any left empty is simply not there.
    engine::Ref<engine::Button> pauseButton;
    engine::Ref<engine::SceneObject> menu;  // the backdrop and the panel, shown while open
    engine::Ref<engine::Button> resumeButton;
    engine::Ref<engine::Button> restartButton;
    engine::Ref<engine::Button> quieterButton;
    engine::Ref<engine::Button> louderButton;
    engine::Ref<engine::Button> screenShakeButton;
    engine::Ref<engine::Button> damageNumbersButton;
    engine::Ref<engine::Label> volumeText;
    engine::Ref<engine::Label> screenShakeText;
    engine::Ref<engine::Label> damageNumbersText;
    engine::AudioClipPtr clickSound;  // played on every press of its buttons, by the nearest UiSounds above

    bool isOpen() const { return open_; }
    const GameSettings& settings() const { return settings_; }

    // Opens the menu and pauses; nothing happens while it is open or once the level is over.
    void Open();
    // Closes the menu and lifts its pause, unless another pause holds the game.
    void Resume();
    // Reloads the game scene on the same chapter, once, the game held paused meanwhile.
    void Restart();
    // A volume step down or up, within 0 to 100 per cent.
    void Quieter();
    void Louder();
    void ToggleScreenShake();
    void ToggleDamageNumbers();

    // Handlers of the hub's events of the same names and of the input's focusLost.
    void onPause(bool isPaused);
    void onLevelCompleted(bool isSuccess);
    void onFocusLost();

protected:
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    void raisePause(bool isPaused);
    void changeSettings(const GameSettings& changed);
    void showTexts();
    void playClick();
    void showPauseButton(bool shown);
    // Makes a press of `button` click and run `Method`.
    template <auto Method>
    void wire(const engine::Ref<engine::Button>& button);

    // A restart started while only the menu held the pause: the next level's menu lifts it, so
    // the new level starts running as any first level does.
    inline static bool pausedForRestart_ = false;

    GameSettings settings_;
    bool open_ = false;
    bool othersPaused_ = false;  // what the pause would be without the menu, while it is open
    bool raising_ = false;       // the onPause being handled is the menu's own
    bool restarting_ = false;
};
