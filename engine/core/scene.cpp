#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

Scene::~Scene() { destroyAll(); }

SceneObject& Scene::create(std::string name, SceneObject* parent) {
    if (parent && &parent->scene() != this) return parent->scene().create(std::move(name), parent);
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& o = *objects_.back();
    if (parent) o.setParent(parent, false);
    return o;
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (!o->parent() && !o->isDestroyed()) out.push_back(o.get());
    return out;
}

SceneObject* Scene::find(const std::string& name) const {
    for (const auto& o : objects_)
        if (!o->isDestroyed() && o->name() == name) return o.get();
    return nullptr;
}

void Scene::destroyAll() {
    if (objects_.empty()) return;
    Engine& e = Engine::get();
    e.flushPendingDestroys(*this);
    const std::vector<SceneObject*> roots = this->roots();
    for (SceneObject* r : roots) r->markSubtreeDestroyed();
    for (SceneObject* r : roots) r->runDestroySteps();
    // Objects made by destroy steps would outlive their scene; they go with it, through their
    // own destroy steps (their components got onCreate).
    while (!objects_.empty()) {
        std::vector<std::unique_ptr<SceneObject>> doomed = std::move(objects_);
        objects_.clear();
        for (auto& o : doomed) {
            if (o->isDestroyed()) continue;
            o->markSubtreeDestroyed();
            o->runDestroySteps();
        }
        e.flushPendingDestroys(*this);  // destroyed by those steps: not to be freed twice
        // Children first, so a parent never points at a freed child.
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) it->reset();
    }
    dead_.clear();
}

std::unique_ptr<SceneObject> Scene::release(SceneObject& o) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == &o; });
    std::unique_ptr<SceneObject> owned = std::move(*it);
    objects_.erase(it);
    if (o.isDestroyed()) dead_.erase(std::remove(dead_.begin(), dead_.end(), &o), dead_.end());
    return owned;
}

void Scene::adopt(std::unique_ptr<SceneObject> o) {
    if (o->isDestroyed()) dead_.push_back(o.get());
    objects_.push_back(std::move(o));
}

void Scene::removeDestroyed() {
    if (dead_.empty()) return;
    // Free children before parents (they were created after them, but re-parenting can change
    // that): detach every freed object from a surviving parent first.
    for (SceneObject* o : dead_) {
        SceneObject* p = o->parent();
        if (p && !p->isDestroyed()) {
            auto& siblings = p->children_;
            siblings.erase(std::find(siblings.begin(), siblings.end(), o));
        }
        o->parent_ = nullptr;
        o->children_.clear();
    }
    // Told apart by address, without reading the objects that stay.
    std::sort(dead_.begin(), dead_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [&](const auto& o) { return std::binary_search(dead_.begin(), dead_.end(), o.get()); }),
                   objects_.end());
    dead_.clear();
}

}  // namespace engine
