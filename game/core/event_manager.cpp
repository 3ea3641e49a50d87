/*
 * Sends the game-wide events. Each raiser passes its event, the event's name and the payload to
 * one template, which first reports the raise to the observer as JSON, if one is set, and then
 * raises the event with the payload itself. Overloads of one helper choose the form in which a
 * payload is reported. Because the events are static, the hub component empties them when it is
 * destroyed.
 */
#include "game/core/event_manager.h"

#include <type_traits>

#include "game/combat/boss.h"
#include "game/core/trace_value.h"
#include "game/progression/chest.h"
#include "game/squad/squad.h"
#include "game/squad/squad_card.h"

namespace {

// Component payloads are traced through their engine base.
const engine::Component* traced(const Enemy* e) { return e; }
const engine::Component* traced(const Squad* s) { return s; }
const engine::Component* traced(const Chest* c) { return c; }
// A card is a data asset, not a component, so it is reported by its asset name.
const engine::DataAsset* traced(const SquadCard* c) { return c; }
// Values pass through unchanged. Pointers are kept out, so a new pointer payload needs an overload
// above, for itself or for a base class, or it does not compile. A Boss*, for example, converts to
// the Enemy overload.
template <class T>
    requires(!std::is_pointer_v<T>)
const T& traced(const T& v) {
    return v;
}

// A and P are deduced separately because they can differ: onUpgradeInfosReady declares a const
// vector reference, while its payload deduces as the plain vector.
template <class... A, class... P>
void raise(const char* name, const engine::Event<A...>& event, const P&... payload) {
    // The JSON is built before any handler runs, so it shows the state at the raise. Without an
    // observer none is built. Level 5 is reported as [5], and an event without payload as [].
    if (EventManager::raiseObserver) EventManager::raiseObserver(name, nlohmann::ordered_json::array({traceValue(traced(payload))...}));
    event.raise(payload...);
}

}  // namespace

void EventManager::Fire_onBossSpawned(Boss* boss) { raise("onBossSpawned", onBossSpawned, boss); }
void EventManager::Fire_onEnemyGetDamage(Enemy* enemy, AttackDef attackDef) {
    raise("onEnemyGetDamage", onEnemyGetDamage, enemy, attackDef);
}
// ChapterManager counts one kill per raise, so raising this twice for one enemy would bring the
// boss in early.
void EventManager::Fire_onEnemyDie(Enemy* enemy) { raise("onEnemyDie", onEnemyDie, enemy); }
void EventManager::Fire_onSquadDie(Squad* hero) { raise("onSquadDie", onSquadDie, hero); }
void EventManager::Fire_onHeroSpawned(Squad* hero) { raise("onHeroSpawned", onHeroSpawned, hero); }
void EventManager::Fire_onNewSquadSelected(SquadCard* heroCard) { raise("onNewSquadSelected", onNewSquadSelected, heroCard); }
void EventManager::Fire_onUpgradeInfosReady(const std::vector<UpgradeInfo>& upgradeInfos) {
    raise("onUpgradeInfosReady", onUpgradeInfosReady, upgradeInfos);
}
void EventManager::Fire_onCameraShake(float duration) { raise("onCameraShake", onCameraShake, duration); }
void EventManager::Fire_onTimeScaleChanged(float timeScale) { raise("onTimeScaleChanged", onTimeScaleChanged, timeScale); }
void EventManager::Fire_onChestOpen(Chest* chest) { raise("onChestOpen", onChestOpen, chest); }
void EventManager::Fire_onCollectablePick(CollectableType collectable) {
    raise("onCollectablePick", onCollectablePick, collectable);
}
// The ratio can pass 1: with a kill target of 47, the 48th kill raises about 1.02.
void EventManager::Fire_onChapterCompleteRatio(float ratio) { raise("onChapterCompleteRatio", onChapterCompleteRatio, ratio); }
void EventManager::Fire_onLevelStarted() { raise("onLevelStarted", onLevelStarted); }
void EventManager::Fire_onLevelCompleted(bool isSuccess) { raise("onLevelCompleted", onLevelCompleted, isSuccess); }
void EventManager::Fire_onPause(bool isPaused) { raise("onPause", onPause, isPaused); }
void EventManager::Fire_onExpRatio(float ratio) { raise("onExpRatio", onExpRatio, ratio); }
void EventManager::Fire_onPlayerLevelUp(int level) { raise("onPlayerLevelUp", onPlayerLevelUp, level); }
void EventManager::Fire_onGetNewSquad() { raise("onGetNewSquad", onGetNewSquad); }
void EventManager::Fire_onUpgradeSelected(UpgradeInfo upgrade) { raise("onUpgradeSelected", onUpgradeSelected, upgrade); }
void EventManager::Fire_onUpgradeRequest() { raise("onUpgradeRequest", onUpgradeRequest); }

// An event added to the header must be cleared here too, or handlers of the unloaded scene would
// stay in it. The observer is not cleared and stays set across levels.
void EventManager::onDestroy() {
    // In declaration order.
    onBossSpawned.clear();
    onEnemyGetDamage.clear();
    onEnemyDie.clear();
    onSquadDie.clear();
    onHeroSpawned.clear();
    onNewSquadSelected.clear();
    onUpgradeInfosReady.clear();
    onCameraShake.clear();
    onTimeScaleChanged.clear();
    onChestOpen.clear();
    onCollectablePick.clear();
    onChapterCompleteRatio.clear();
    onLevelStarted.clear();
    onLevelCompleted.clear();
    onPause.clear();
    onExpRatio.clear();
    onPlayerLevelUp.clear();
    onGetNewSquad.clear();
    onUpgradeSelected.clear();
    onUpgradeRequest.clear();
}
