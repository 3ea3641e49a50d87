// Cost of raising a hub event with many handlers, the path every game event takes.

#include <benchmark/benchmark.h>

#include <vector>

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

}  // namespace
