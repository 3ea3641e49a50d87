#pragma once
// UpgradePanel: the choice that interrupts the fight. Every player level-up opens it with
// "Level Up!" and three upgrade offers (built by the squad container on onUpgradeRequest), a
// recruit pickup with "Choose a Squadmate!" and three squad cards drawn at random; either
// pauses the game, and one click closes it and lifts the pause. The choice itself is applied
// by whoever hears onUpgradeSelected or onNewSquadSelected (the squad container).
//
// The buttons are fresh copies of a template under `layout`, hidden at first and springing in
// one after the other, at 0.3, 0.6 and 0.9 seconds. Opening one choice while the other shows
// replaces its buttons; once the level has ended the panel stays hidden and opens no more, so
// a late level-up cannot lift the pause the level's end set.
//
// The panel's object must be active when the scene loads: its creation step subscribes and
// then hides it.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/progression/upgrade_info.h"

namespace engine {
class Label;
class SceneObject;
class Template;
}  // namespace engine
class SquadCard;
class UpgradeButton;

class UpgradePanel : public engine::Component {
public:
    // Authored.
    engine::Label* levelUpTextT = nullptr;                 // the title
    engine::SceneObject* layout = nullptr;                 // holds the buttons as its children
    const engine::Template* upgradeButtonPrefab = nullptr; // its root carries an UpgradeButton
    engine::AudioClipPtr openSound;                        // played by the nearest UiSounds above

    static constexpr glm::vec3 startScale{2.0f, 2.0f, 2.0f};
    static constexpr glm::vec3 targetScale{0.9f, 0.9f, 0.9f};
    static constexpr float kShowInterval = 0.3f;  // seconds between two buttons springing in
    static constexpr float kShowTime = 0.2f;      // seconds one takes to spring in
    static constexpr int kSquadChoices = 3;

    enum class Choice { None, Upgrades, Squads, LevelEnded };
    // What the panel shows: no choice (hidden), one of the two, or nothing ever again.
    Choice choice() const { return choice_; }

    void onPlayerLevelUp(int level);
    void UpgradePanelSetOpen(bool isActive);
    void onUpgradeInfosReady(const std::vector<UpgradeInfo>& upgradeInfos);
    void onUpgradeSelected(UpgradeInfo upgrade);
    void onGetNewSquad();
    void openSquadPanel();
    void onNewSquadSelected(SquadCard* heroCard);
    void Prepare_Upgrades();
    void Prepare_Squads();
    // Touches nothing of the panel, so a delayed call holds only the button.
    static void Show(engine::Ref<engine::SceneObject> t);
    void DestroyChildren();

    // The buttons under `layout` that are not being destroyed, in order.
    std::vector<UpgradeButton*> buttons() const;

protected:
    void onCreate() override;

private:
    void onLevelCompleted(bool isSuccess);
    void showTitle(const char* text);
    // A hidden copy of the template under `layout`, springing in (position + 1) intervals
    // from now, or nullptr when the template makes no button.
    UpgradeButton* addButton(int position);

    Choice choice_ = Choice::None;
};
