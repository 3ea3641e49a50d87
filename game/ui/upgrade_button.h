#pragma once
// UpgradeButton: one choice of the upgrade panel, an upgrade offer or a squad card. A click
// raises the choice on the event hub once: the button then takes no more clicks, shows its
// tick and, for an upgrade, the level the pick leads to.
//
// A copy starts hidden and unclickable: the panel springs it in (UpgradePanel::Show) and it
// takes clicks only once it rests at its size, so a press meant for a button still on its way
// in, or one landing on a neighbour that is still drawn twice its size, picks nothing.

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "game/progression/upgrade_info.h"

namespace engine {
class Button;
class Image;
class Label;
}  // namespace engine
class SquadCard;

class UpgradeButton : public engine::Component {
public:
    // Authored on the template.
    engine::Label* title = nullptr;
    engine::Image* mainIcon = nullptr;
    engine::Image* heroIcon = nullptr;
    engine::Image* heroIconBack = nullptr;  // optional: the badge behind heroIcon, shown with it
    engine::Label* description = nullptr;
    engine::Label* level = nullptr;
    engine::Image* checkIcon = nullptr;
    engine::AudioClipPtr clickSound;  // played by the nearest UiSounds above the button

    // The button control of the button's own object, found at creation.
    engine::Button* button = nullptr;
    // A copy of the offer shown; empty for a squad card.
    UpgradeInfo upgradeInfo;

    void Prepare(UpgradeInfo upgradeInfo);
    void Prepare(SquadCard* heroCard);

    void onClick_Upgrade(UpgradeInfo upgradeInfo);
    void onClick_Hero(SquadCard* heroCard);

    // The button has sprung in and rests: from now on it takes a click, unless it was chosen.
    void onShown();

protected:
    void onCreate() override;

private:
    engine::Button& control();
    void showHeroIcon(bool shown);
    // The click's common part: false when the button takes no click now.
    bool take();
    void punch();
    void onClicked();

    SquadCard* heroCard_ = nullptr;  // the card shown, for a squadmate choice
};
