#pragma once
// PoolPrefab: pre-made, inactive copies of one template, handed out for reuse so that bullets,
// bombs and damage numbers are not built per use. A copy is in use exactly while it is active
// in the hierarchy: the user activates what it takes and deactivates it to give it back. Each
// copy carries a PoolCopy that tells the pool when that changes (game/toolkit/pool_copy.h).

#include <memory>
#include <vector>

#include "engine/core/ref.h"

namespace engine {
class SceneObject;
class Template;
}  // namespace engine

class IdleCopies;

class PoolPrefab {
public:
    // What every copy is made from; no template makes no copies.
    const engine::Template* prefab = nullptr;
    // How many copies one fill makes.
    int poolCount = 0;

    // Makes poolCount copies under parentT (nullptr: the active scene's root), each at its
    // parent's origin with unit scale and no rotation, inactive. Later refills go under the
    // same parent while it exists.
    void CreatePool(engine::SceneObject* parentT, bool resetTransform);

    // The earliest idle copy, still inactive, filling the pool once more when every copy is in
    // use; nullptr (with a warning) when even a fresh fill gives none.
    engine::SceneObject* GetObjFromPool();

    // Switches off every copy that is in use.
    void DeactivatePool();

private:
    engine::SceneObject* firstIdleFrom(std::size_t index) const;

    // Every copy ever made, in order; destroyed ones stay and are skipped.
    std::vector<engine::Ref<engine::SceneObject>> poolList;
    engine::Ref<engine::SceneObject> parent_;
    // Which copies are idle, kept by the copies themselves; made with the first fill.
    std::shared_ptr<IdleCopies> idle_;
};
