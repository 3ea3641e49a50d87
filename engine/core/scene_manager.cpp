#include "engine/core/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

SceneManager::SceneManager(Engine& engine) : engine_(engine), persistent_(std::make_unique<Scene>("Persistent", -1)) {
    open_.push_back(std::make_unique<Scene>("Untitled", -1));
}

SceneManager::~SceneManager() = default;

void SceneManager::add(int index, std::string name, SceneBuilder builder) {
    if (index < 0) return;
    if (static_cast<std::size_t>(index) >= list_.size()) list_.resize(static_cast<std::size_t>(index) + 1);
    list_[static_cast<std::size_t>(index)] = {std::move(name), std::move(builder)};
}

const std::string& SceneManager::sceneName(int index) const {
    static const std::string none;
    if (index < 0 || static_cast<std::size_t>(index) >= list_.size()) return none;
    return list_[static_cast<std::size_t>(index)].name;
}

std::shared_ptr<const LoadOperation> SceneManager::loadAsync(int index) {
    auto op = std::make_shared<LoadOperation>();
    op->index_ = index;
    pending_.push_back(op);
    return op;
}

void SceneManager::load(int index) { replace(index); }

void SceneManager::completePendingLoads() {
    if (pending_.empty()) return;
    // Loads asked for while these complete (by creation steps) wait for the next frame.
    std::vector<std::shared_ptr<LoadOperation>> now = std::move(pending_);
    pending_.clear();
    for (auto& op : now) {
        op->failed_ = !replace(op->index_);
        op->done_ = true;
    }
}

bool SceneManager::replace(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list_.size() || !list_[static_cast<std::size_t>(index)].builder) {
        log::error("scene {} is not in the scene list", index);
        return false;
    }
    const Entry& entry = list_[static_cast<std::size_t>(index)];
    // Unload first: the old scene's objects are gone before any new one is created.
    for (auto& s : open_) s->destroyAll();
    open_.clear();
    open_.push_back(std::make_unique<Scene>(entry.name, index));
    Scene& scene = *open_.back();
    engine_.beginCreationBatch();
    try {
        entry.builder(scene);
    } catch (...) {
        engine_.abandonCreationBatch();
        throw;
    }
    engine_.endCreationBatch();
    loaded.raise(scene);
    return true;
}

void SceneManager::unloadAll() {
    for (auto& s : open_) s->destroyAll();
    persistent_->destroyAll();
    // The kept objects' destroy steps may have made objects in the open scene; left there,
    // they would be freed after the engine is gone.
    for (auto& s : open_) s->destroyAll();
}

}  // namespace engine
