#include "game/progression/collectable_manager.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/combat/enemy.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/progression/float_value.h"
#include "game/squad/squad_container.h"
#include "game/toolkit/nimbo_engine.h"

void CollectableManager::CheckTuning(const FloatValue& squadProviderTime) {
    // Written as "not within", so NaN is refused too.
    if (!(squadProviderTime.Value() >= 0.0f && squadProviderTime.Value() <= kMostRecruitSeconds))
        squadProviderTime.Refuse(fmt::format("must be from 0 to {} seconds between recruits, not {}", kMostRecruitSeconds,
                                             squadProviderTime.Value()));
}

void CollectableManager::onCreate() {
    if (squadProviderTime) CheckTuning(*squadProviderTime);
    EventManager::onEnemyDie.add<&CollectableManager::onEnemyDie>(this);
    // Filled now, so the first kills of the level build nothing.
    expPool_.prefab = expCollectable;
    expPool_.poolCount = kExpPoolCount;
    if (expCollectable) expPool_.CreatePool(nullptr, false);
    squadProviderPool_.prefab = squadProvider;
    squadProviderPool_.poolCount = kRecruitPoolCount;
    if (squadProvider) squadProviderPool_.CreatePool(nullptr, false);
}

void CollectableManager::onStart() {
    if (squadProvider && squadProviderTime) startRoutine(SquadProviderRoutine());
}

engine::SceneObject* CollectableManager::Place(PoolPrefab& pool, glm::vec3 at) {
    engine::SceneObject* copy = pool.GetObjFromPool();
    if (!copy) return nullptr;
    // Placed before it is switched on: its use begins where it stands.
    copy->transform().setPosition(at);
    copy->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    copy->setActive(true);
    return copy;
}

void CollectableManager::onEnemyDie(Enemy* enemy) {
    if (!expCollectable || !enemy) return;
    Place(expPool_, enemy->transform().position());
}

engine::Routine CollectableManager::SquadProviderRoutine() {
    // One wait for every tick.
    const engine::Wait tick = engine::Wait::seconds(1.0f);
    int counter = 0;
    for (;;) {
        co_await tick;
        if (GameManager::isPaused()) continue;
        ++counter;
        if (squadProviderTime->Value() < static_cast<float>(counter)) {
            // Of unit length already; zero in the rarest draw, which puts it on the squad.
            const glm::vec3 direction = NimboEngine::RandomV3_XZ();
            const float distance = engine::Engine::get().random().range(kRecruitNearest, kRecruitFarthest);
            Place(squadProviderPool_, SquadContainer::Pos + direction * distance);
            counter = 0;
        }
    }
}
