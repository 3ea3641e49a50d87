#include "game/ui/upgrade_panel.h"

#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "game/core/event_manager.h"
#include "game/squad/squad_card.h"
#include "game/toolkit/nimbo_engine.h"
#include "game/ui/ui_sounds.h"
#include "game/ui/upgrade_button.h"

namespace {
constexpr glm::vec3 kTitleFrom{5.0f, 5.0f, 5.0f};
constexpr float kTitleTime = 0.15f;
}  // namespace

void UpgradePanel::onCreate() {
    Prepare_Upgrades();
    Prepare_Squads();
    object().setActive(false);
    EventManager::onLevelCompleted.add<&UpgradePanel::onLevelCompleted>(this);
}

void UpgradePanel::Prepare_Upgrades() {
    EventManager::onPlayerLevelUp.add<&UpgradePanel::onPlayerLevelUp>(this);
    EventManager::onUpgradeSelected.add<&UpgradePanel::onUpgradeSelected>(this);
    EventManager::onUpgradeInfosReady.add<&UpgradePanel::onUpgradeInfosReady>(this);
}

void UpgradePanel::Prepare_Squads() {
    EventManager::onGetNewSquad.add<&UpgradePanel::onGetNewSquad>(this);
    EventManager::onNewSquadSelected.add<&UpgradePanel::onNewSquadSelected>(this);
}

void UpgradePanel::onLevelCompleted(bool) {
    // Hidden whatever the result; the pause stays as the level's end set it.
    choice_ = Choice::LevelEnded;
    object().setActive(false);
}

void UpgradePanel::onPlayerLevelUp(int) { UpgradePanelSetOpen(true); }

void UpgradePanel::showTitle(const char* text) {
    if (!levelUpTextT) return;
    levelUpTextT->setText(text);
    NimboEngine::Scale_OverTime(levelUpTextT->object(), kTitleFrom, glm::vec3(1.0f), kTitleTime);
}

void UpgradePanel::UpgradePanelSetOpen(bool isActive) {
    if (choice_ == Choice::LevelEnded) return;
    if (isActive) {
        // The pause comes first: experience that arrives from here on is held until the
        // choice is made, so level-ups queue instead of opening over each other.
        EventManager::Fire_onPause(true);
        object().setActive(true);
        DestroyChildren();
        choice_ = Choice::Upgrades;
        showTitle("Level Up!");
        UiSounds::PlayNear(object(), openSound);
        // Answered before this returns: the squad container raises onUpgradeInfosReady.
        EventManager::Fire_onUpgradeRequest();
        // With nothing to pick the choice could never be closed, and play would stay paused.
        if (choice_ == Choice::Upgrades && buttons().empty()) {
            engine::log::warn("no upgrade to offer at this level-up; play goes on");
            UpgradePanelSetOpen(false);
        }
    } else {
        choice_ = Choice::None;
        EventManager::Fire_onPause(false);
        object().setActive(false);
    }
}

void UpgradePanel::onUpgradeInfosReady(const std::vector<UpgradeInfo>& upgradeInfos) {
    // Offers only count for the upgrade choice this panel asked for.
    if (choice_ != Choice::Upgrades) return;
    for (std::size_t i = 0; i < upgradeInfos.size(); ++i)
        if (UpgradeButton* b = addButton(static_cast<int>(i))) b->Prepare(upgradeInfos[i]);
}

void UpgradePanel::onUpgradeSelected(UpgradeInfo) {
    if (choice_ == Choice::Upgrades) UpgradePanelSetOpen(false);
}

void UpgradePanel::onGetNewSquad() { openSquadPanel(); }

void UpgradePanel::openSquadPanel() {
    if (choice_ == Choice::LevelEnded) return;
    DestroyChildren();
    EventManager::Fire_onPause(true);
    choice_ = Choice::Squads;
    object().setActive(true);
    showTitle("Choose a Squadmate!");
    UiSounds::PlayNear(object(), openSound);
    const std::vector<SquadCard*>& cards = SquadCard::GetAll();  // never empty: a load without cards fails
    engine::Random& random = engine::Engine::get().random();
    for (int j = 0; j < kSquadChoices; ++j) {
        // Independent draws: a card may come up more than once.
        SquadCard* card = cards[static_cast<std::size_t>(random.range(0, static_cast<int>(cards.size())))];
        if (UpgradeButton* b = addButton(j)) b->Prepare(card);
    }
}

void UpgradePanel::onNewSquadSelected(SquadCard*) {
    if (choice_ != Choice::Squads) return;
    choice_ = Choice::None;
    object().setActive(false);
    DestroyChildren();
    EventManager::Fire_onPause(false);
}

UpgradeButton* UpgradePanel::addButton(int position) {
    if (!upgradeButtonPrefab || !layout) return nullptr;
    engine::SceneObject& copy = upgradeButtonPrefab->instantiate(layout);
    UpgradeButton* button = copy.getComponent<UpgradeButton>();
    if (!button) return nullptr;
    copy.transform().setLocalScale(glm::vec3(0.0f));  // invisible, and no press can land on it
    const engine::Ref<engine::SceneObject> ref(copy);
    NimboEngine::Delay(static_cast<float>(position + 1) * kShowInterval,
                       NimboEngine::Action(copy, [ref] { Show(ref); }));
    return button;
}

void UpgradePanel::Show(engine::Ref<engine::SceneObject> t) {
    engine::SceneObject* o = t.get();
    if (!o) return;
    const engine::Ref<UpgradeButton> button(o->getComponent<UpgradeButton>());
    NimboEngine::Scale_OverTime(t, startScale, targetScale, kShowTime, NimboEngine::Action(*o, [button] {
        if (UpgradeButton* b = button.get()) b->onShown();
    }));
}

void UpgradePanel::DestroyChildren() {
    if (!layout) return;
    // They leave the list at the end of the frame; buttons() and the layout skip them until then.
    for (engine::SceneObject* child : layout->children()) child->destroy();
}

std::vector<UpgradeButton*> UpgradePanel::buttons() const {
    std::vector<UpgradeButton*> out;
    if (!layout) return out;
    for (engine::SceneObject* child : layout->children())
        if (!child->isDestroyed())
            if (UpgradeButton* b = child->getComponent<UpgradeButton>()) out.push_back(b);
    return out;
}
