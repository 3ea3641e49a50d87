#pragma once
// A player who answers every choice the upgrade panel opens, for tests that play whole levels
// through the program: every level-up, level 1's half a second into the level among them,
// pauses play until a card is taken. Once the cards have sprung in, a tap on the first one,
// with a finger of its own so one holding the joystick stays down.

#include <vector>

#include "app/game_app.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/upgrade_button.h"
#include "game/ui/upgrade_panel.h"

namespace apptest {

class ChoiceTaker {
public:
    // The cards spring in over 1.1 s; this is a little more, in frames of the headless step.
    static constexpr int kFramesToLook = 72;
    static constexpr int kFinger = 7;

    // Call after each frame: the tap lands in the next one.
    void afterFrame(GameApp& app) {
        if (!panel_) {
            // Looked up once per level: the panel goes with its scene.
            engine::SceneObject* o = app.engine().scenes().active().find("UpgradePanel");
            panel_ = o ? o->getComponent<UpgradePanel>() : nullptr;
            if (!panel_) return;
        }
        const UpgradePanel::Choice choice = panel_->choice();
        if (choice != UpgradePanel::Choice::Upgrades && choice != UpgradePanel::Choice::Squads) {
            openFor_ = 0;
            return;
        }
        if (++openFor_ < kFramesToLook) return;
        const std::vector<UpgradeButton*> cards = panel_->buttons();
        if (cards.empty()) return;
        const glm::vec2 at = cards.front()->object().getComponent<engine::RectTransform>()->screenPosition();
        app.input().pointerDown(kFinger, at);
        app.input().pointerUp(kFinger, at);
        openFor_ = 0;
        ++taken_;
    }
    // Taps so far.
    int taken() const { return taken_; }

private:
    engine::Ref<UpgradePanel> panel_;
    int openFor_ = 0;
    int taken_ = 0;
};

}  // namespace apptest
