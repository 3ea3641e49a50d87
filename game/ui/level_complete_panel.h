#pragma once
// LevelCompletePanel: the result of the level. At the level's end it shows "SUCCESS!" in green
// or "FAILED!" in yellow, springing in, and 0.8 seconds later the one button that starts the
// next attempt by reloading the game scene (on the next chapter after a win, the same after a
// loss: the chapter manager settled that when the level ended). Only the first result of a
// level is shown.
//
// The button reloads once: a second press, or a press while the reload is under way, does
// nothing, so one result never starts two scene changes.
//
// The panel's object must be active when the scene loads: its creation step subscribes and
// then hides it.

#include <glm/vec4.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class Label;
class SceneObject;
}  // namespace engine

class LevelCompletePanel : public engine::Component {
public:
    // Authored.
    engine::Label* text_state = nullptr;
    engine::Button* button_success = nullptr;
    engine::Button* button_fail = nullptr;
    engine::AudioClipPtr clickSound;  // played by the nearest UiSounds above

    static constexpr glm::vec4 kSuccessColor{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr glm::vec4 kFailColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    static constexpr float kWordTime = 0.1f;    // seconds the word takes to spring in
    static constexpr float kButtonWait = 0.8f;  // seconds from then until the button shows
    static constexpr float kButtonTime = 0.2f;  // seconds the button takes to grow

    void onLevelCompleted(bool isSuccess);
    void onClick_button_success();
    void onClick_button_failed();

    // The reload has been asked for.
    bool reloading() const { return reloading_; }

protected:
    void onCreate() override;

private:
    engine::Routine CR(engine::Ref<engine::SceneObject> buttonT);
    void reload();

    bool reloading_ = false;
};
