#pragma once
// CollectableManager: puts the pickups in the arena. Every enemy that dies, the boss too,
// drops one experience pickup where it stood; and every so many seconds of unpaused play a
// recruit pickup is placed 4 to 5 units from the squad. With a recruit interval of T seconds
// the recruit comes after floor(T) + 1 counted seconds, and again that many later: a second
// that ends in a pause is not counted. Nothing else stops the count, not the end of the level
// nor an untaken recruit.
//
// The pickups come from pools of the templates, filled at creation and grown a fill at a time
// when every copy is in use; each copy deactivates itself when it is done, and the pool hands
// it out again. So a level of thousands of kills makes only as many pickups as lie in the
// arena at once.

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/toolkit/pool_prefab.h"

namespace engine {
class SceneObject;
class Template;
}  // namespace engine
class Enemy;
class FloatValue;

class CollectableManager : public engine::Component {
public:
    static constexpr int kExpPoolCount = 48;       // copies per fill of the experience pickup
    static constexpr int kRecruitPoolCount = 2;    // and of the recruit pickup
    static constexpr float kRecruitNearest = 4.0f;  // how far from the squad a recruit is placed
    static constexpr float kRecruitFarthest = 5.0f;
    // A recruit interval past this is no tuning a level can play out; negative ones neither.
    static constexpr float kMostRecruitSeconds = 1'000'000.0f;

    // Authored. Templates left empty drop nothing of that kind; no recruit interval, no recruits.
    const engine::Template* expCollectable = nullptr;    // carries a Collectable_Lerpable of kind Exp
    const engine::Template* squadProvider = nullptr;     // carries a SquadProvider
    const FloatValue* squadProviderTime = nullptr;       // seconds of unpaused play between recruits

    // Refuses, with the message naming its file, a recruit interval the routine cannot count to.
    static void CheckTuning(const FloatValue& squadProviderTime);

    void onEnemyDie(Enemy* enemy);

    // Puts a pooled copy to use at `at`, unturned; nullptr when the pool gives none.
    static engine::SceneObject* Place(PoolPrefab& pool, glm::vec3 at);

protected:
    void onCreate() override;
    void onStart() override;

private:
    engine::Routine SquadProviderRoutine();

    PoolPrefab expPool_;
    PoolPrefab squadProviderPool_;
};
