#include "game/ui/upgrade_button.h"

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/event_manager.h"
#include "game/progression/upgrade.h"
#include "game/squad/squad_card.h"
#include "game/toolkit/nimbo_engine.h"
#include "game/ui/ui_sounds.h"

void UpgradeButton::onCreate() {
    if (checkIcon) checkIcon->setEnabled(false);
    control();
}

engine::Button& UpgradeButton::control() {
    // A copy made under an inactive parent is created only once that parent shows, after the
    // panel has prepared it: the control is found on first use, whichever comes first.
    if (!button) {
        button = object().getComponent<engine::Button>();
        if (!button) button = &object().addComponent<engine::Button>();
        button->interactable = false;
        button->onClick.add<&UpgradeButton::onClicked>(this);
    }
    return *button;
}

void UpgradeButton::showHeroIcon(bool shown) {
    if (heroIcon) heroIcon->setEnabled(shown);
    if (heroIconBack) heroIconBack->setEnabled(shown);
}

void UpgradeButton::Prepare(UpgradeInfo info) {
    control();
    upgradeInfo = info;
    heroCard_ = nullptr;
    const Upgrade* upgrade = info.upgrade;
    const std::string upgradeTitle = upgrade ? upgrade->title : std::string();
    if (mainIcon) mainIcon->sprite = upgrade ? upgrade->upgradeIcon : std::string();
    if (description) description->setText(info.description);
    if (level) level->setText(fmt::format("Lvl {}", info.level));
    if (info.heroCard) {
        if (heroIcon) heroIcon->sprite = info.heroCard->icon;
        showHeroIcon(true);
        if (title) title->setText(fmt::format("{}\n[{}]", upgradeTitle, info.heroCard->title));
    } else {
        showHeroIcon(false);
        if (title) title->setText(upgradeTitle + "\n[All Squads]");
    }
}

void UpgradeButton::Prepare(SquadCard* heroCard) {
    control();
    upgradeInfo = UpgradeInfo{};
    heroCard_ = heroCard;
    if (title) title->setText(heroCard ? heroCard->title : std::string());
    if (mainIcon) mainIcon->sprite = heroCard ? heroCard->icon : std::string();
    if (description) description->setText(heroCard ? heroCard->description : std::string());
    if (level) level->object().setActive(false);
    showHeroIcon(false);
}

// The click listener: each click hands the handler a copy of its own.
void UpgradeButton::onClicked() {
    if (heroCard_) onClick_Hero(heroCard_);
    else onClick_Upgrade(upgradeInfo);
}

// Shown once, before which no click is taken: a shown button has not been chosen yet.
void UpgradeButton::onShown() { control().interactable = true; }

bool UpgradeButton::take() {
    engine::Button& b = control();
    if (!b.interactable) return false;
    b.interactable = false;
    UiSounds::PlayNear(object(), clickSound);
    return true;
}

void UpgradeButton::punch() {
    NimboEngine::Punch_OverTime(object(), glm::vec3(0.5f), 0.05f, glm::vec3(0.8f), 0.2f);
}

void UpgradeButton::onClick_Upgrade(UpgradeInfo info) {
    if (!take()) return;
    // Applies the upgrade and closes the panel before the button shows what it did.
    EventManager::Fire_onUpgradeSelected(info);
    punch();
    if (level) level->setText(fmt::format("<color=green>Lvl {}</color>", info.level + 1));
    if (checkIcon) checkIcon->setEnabled(true);
}

void UpgradeButton::onClick_Hero(SquadCard* heroCard) {
    if (!take()) return;
    EventManager::Fire_onNewSquadSelected(heroCard);
    punch();
    if (checkIcon) checkIcon->setEnabled(true);
}
