#include "game/toolkit/pool_prefab.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/toolkit/pool_copy.h"

namespace {
bool isIdle(const engine::Ref<engine::SceneObject>& copy) { return copy && !copy->activeInHierarchy(); }
}  // namespace

// resetTransform changes nothing: a copy that kept a template's authored placement would show
// up wherever that placement puts it under the parent, so every copy starts at the origin.
void PoolPrefab::CreatePool(engine::SceneObject* parentT, bool /*resetTransform*/) {
    parent_ = parentT;
    if (!prefab) return;
    if (!idle_) idle_ = std::make_shared<IdleCopies>();
    // Where every copy of this fill stands: its parent's origin.
    const glm::vec3 position = parentT ? parentT->transform().position() : glm::vec3(0.0f);
    const glm::quat rotation = parentT ? parentT->transform().rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < poolCount; ++i) {
        // Built at the root, while active, and only then moved: the copy's components run their
        // creation steps now even under an inactive parent, so users may set a copy up (its
        // label, its body) before its first activation. They run at the place the copy keeps
        // under its parent, so a body or an agent does not start at the scene's origin.
        engine::SceneObject& copy = prefab->instantiate(position, rotation);
        if (parentT) copy.setParent(parentT, false);
        engine::Transform& t = copy.transform();
        t.setLocalPosition(glm::vec3(0.0f));
        t.setLocalScale(glm::vec3(1.0f));
        t.setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        const std::size_t index = poolList.size();
        copy.addComponent<PoolCopy>(idle_, index);
        copy.setActive(false);
        // Set here too: on a copy under an inactive parent the watcher is not created yet and
        // hears nothing until the copy's first activation.
        idle_->set(index, isIdle(copy));
        poolList.emplace_back(copy);
    }
}

engine::SceneObject* PoolPrefab::GetObjFromPool() {
    if (poolList.empty()) CreatePool(nullptr, false);
    if (engine::SceneObject* copy = firstIdleFrom(0)) return copy;
    // Every copy is in use: one more whole fill, under the parent of the fills before it while
    // that parent exists (a damage number refilled at the scene root would leave its canvas).
    const std::size_t firstNew = poolList.size();
    CreatePool(parent_.get(), false);
    if (engine::SceneObject* copy = firstIdleFrom(firstNew)) return copy;
    engine::log::warn("GetObjFromPool null");
    return nullptr;
}

void PoolPrefab::DeactivatePool() {
    for (const engine::Ref<engine::SceneObject>& copy : poolList)
        if (copy && copy->activeInHierarchy()) copy->setActive(false);
}

engine::SceneObject* PoolPrefab::firstIdleFrom(std::size_t index) const {
    if (!idle_) return nullptr;
    for (std::size_t i = idle_->firstFrom(index); i < poolList.size(); i = idle_->firstFrom(i + 1)) {
        if (isIdle(poolList[i])) return poolList[i].get();
        // Destroyed since it was last idle: gone at once for the pool, though its own destroy
        // step, which clears the bit too, only comes at the end of the frame.
        idle_->set(i, false);
    }
    return nullptr;
}
