#pragma once
// The event hub: the game-wide events through which the squad, the enemies, the chapter and
// experience logic, the pickups, the panels and the camera meet. Each event has a raiser of
// the same name with a Fire_ prefix. The events are static and outlive scenes; the hub
// component in the game scene empties them all when it is destroyed, so handlers of an
// unloaded scene are never called again.

#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "game/combat/attack_def.h"
#include "game/progression/collectable_type.h"
#include "game/progression/upgrade_info.h"

class Boss;
class Enemy;
class Squad;
class SquadCard;
class Chest;

class EventManager : public engine::Component {
public:
    inline static engine::Event<Boss*> onBossSpawned;
    inline static engine::Event<Enemy*, AttackDef> onEnemyGetDamage;
    inline static engine::Event<Enemy*> onEnemyDie;
    inline static engine::Event<Squad*> onSquadDie;
    inline static engine::Event<Squad*> onHeroSpawned;
    inline static engine::Event<SquadCard*> onNewSquadSelected;
    inline static engine::Event<const std::vector<UpgradeInfo>&> onUpgradeInfosReady;
    inline static engine::Event<float> onCameraShake;
    inline static engine::Event<float> onTimeScaleChanged;
    inline static engine::Event<Chest*> onChestOpen;
    inline static engine::Event<CollectableType> onCollectablePick;
    inline static engine::Event<float> onChapterCompleteRatio;
    inline static engine::Event<> onLevelStarted;
    inline static engine::Event<bool> onLevelCompleted;
    inline static engine::Event<bool> onPause;
    inline static engine::Event<float> onExpRatio;
    inline static engine::Event<int> onPlayerLevelUp;
    inline static engine::Event<> onGetNewSquad;
    inline static engine::Event<UpgradeInfo> onUpgradeSelected;
    inline static engine::Event<> onUpgradeRequest;

    static void Fire_onBossSpawned(Boss* boss);
    static void Fire_onEnemyGetDamage(Enemy* enemy, AttackDef attackDef);
    static void Fire_onEnemyDie(Enemy* enemy);
    static void Fire_onSquadDie(Squad* hero);
    static void Fire_onHeroSpawned(Squad* hero);
    static void Fire_onNewSquadSelected(SquadCard* heroCard);
    static void Fire_onUpgradeInfosReady(const std::vector<UpgradeInfo>& upgradeInfos);
    static void Fire_onCameraShake(float duration);
    static void Fire_onTimeScaleChanged(float timeScale);
    static void Fire_onChestOpen(Chest* chest);
    static void Fire_onCollectablePick(CollectableType collectable);
    static void Fire_onChapterCompleteRatio(float ratio);
    static void Fire_onLevelStarted();
    static void Fire_onLevelCompleted(bool isSuccess);
    static void Fire_onPause(bool isPaused);
    static void Fire_onExpRatio(float ratio);
    static void Fire_onPlayerLevelUp(int level);
    static void Fire_onGetNewSquad();
    static void Fire_onUpgradeSelected(UpgradeInfo upgrade);
    static void Fire_onUpgradeRequest();

    // Told of every raise, with the event's name and payload, before its handlers run. The
    // program's trace listens here; empty means nobody does.
    inline static std::function<void(const char* event, const nlohmann::ordered_json& args)> raiseObserver;

protected:
    void onDestroy() override;
};
