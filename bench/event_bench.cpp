// Cost of raising a hub event with many handlers, the path every game event takes.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/core/event_manager.h"

namespace {

struct Listener {
    int seen = 0;
    void onPlayerLevelUp(int level) { seen += level; }
};

void BM_RaiseEventWith100Handlers(benchmark::State& state) {
    std::vector<Listener> listeners(100);
    for (Listener& l : listeners) EventManager::onPlayerLevelUp.add<&Listener::onPlayerLevelUp>(&l);
    int level = 0;
    for (auto _ : state) {
        EventManager::Fire_onPlayerLevelUp(++level);
        benchmark::ClobberMemory();
    }
    EventManager::onPlayerLevelUp.clear();
    benchmark::DoNotOptimize(listeners.front().seen);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RaiseEventWith100Handlers);

// The same with handlers on components, as the game's are: each is checked for its target
// still existing before it runs.
struct ListeningComponent : engine::Component {
    int seen = 0;
    void onPlayerLevelUp(int level) { seen += level; }
};

void BM_RaiseEventWith100ComponentHandlers(benchmark::State& state) {
    engine::Engine engine(1);
    std::vector<ListeningComponent*> listeners;
    for (int i = 0; i < 100; ++i) {
        listeners.push_back(&engine::SceneObject::create("Listener").addComponent<ListeningComponent>());
        EventManager::onPlayerLevelUp.add<&ListeningComponent::onPlayerLevelUp>(listeners.back());
    }
    int level = 0;
    for (auto _ : state) {
        EventManager::Fire_onPlayerLevelUp(++level);
        benchmark::ClobberMemory();
    }
    EventManager::onPlayerLevelUp.clear();
    benchmark::DoNotOptimize(listeners.front()->seen);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RaiseEventWith100ComponentHandlers);

}  // namespace
