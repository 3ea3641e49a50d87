/*
 * Answers the hub's hero and boss spawn events by making a health bar under the panel and binding
 * it to the spawned fighter.
 */
#include "game/ui/hp_panel.h"

#include "engine/assets/template.h"
#include "engine/core/scene_object.h"
#include "game/combat/boss.h"
#include "game/combat/team.h"
#include "game/core/event_manager.h"
#include "game/squad/squad.h"
#include "game/ui/hp_bar.h"

void HPPanel::onCreate() {
    mT = &transform();
    EventManager::onHeroSpawned.add<&HPPanel::onHpBarSpawn>(this);
    EventManager::onBossSpawned.add<&HPPanel::onHpBarSpawn>(this);
}

void HPPanel::onHpBarSpawn(Agent* agent) {
    if (!hpBarPrefab || !agent) return;
    // Under the panel with the template's own local placement.
    HPBar* bar = hpBarPrefab->instantiate(&object()).getComponent<HPBar>();
    if (!bar) return;
    // Both events share this handler, so the fighter's team, not the event, picks colour, size and
    // the track flag.
    if (agent->GetTeam() == static_cast<int>(Team::Enemy)) bar->Prepare(agent, {1.0f, 0.0f, 0.0f, 1.0f}, true, 2.0f);
    else bar->Prepare(agent, {0.0f, 1.0f, 0.0f, 1.0f}, false, 1.0f);
}
