/*
 * Keeps a tree of scene objects consistent while components are attached, objects are switched on
 * or off, re-parented, moved between scenes and destroyed. Parent and child links are plain
 * pointers; the owning pointers sit in the scene's list, so changing scene hands ownership over.
 * Active state flows down the tree and decides when components are activated. Destruction marks
 * the whole subtree first and runs the component callbacks in a separate pass; the scene frees the
 * memory.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

SceneObject& SceneObject::create(std::string name) { return Engine::get().scenes().active().create(std::move(name)); }

SceneObject::SceneObject(Scene& scene, std::string name) : transform_(*this), scene_(&scene), name_(std::move(name)) {}

// Components are still alive in this body, since members are destroyed after it, so the engine can
// drop each one first.
SceneObject::~SceneObject() {
    Engine& e = Engine::get();
    for (auto& c : components_) e.unregisterComponent(*c);
}

SceneObject& SceneObject::createChild(std::string name) { return scene_->create(std::move(name), this); }

// The owner is set before registration, so the engine sees a component that already has its
// object. On an inactive object outside a batch nothing is activated here; updateActiveInHierarchy
// does it once the object turns active.
void SceneObject::attach(std::unique_ptr<Component> owned) {
    Component& c = *owned;
    c.object_ = this;
    c.objectDestroyed_ = destroyed_;
    components_.push_back(std::move(owned));
    Engine& e = Engine::get();
    e.registerComponent(c);
    if (e.batchDepth_ > 0) e.batch_.push_back(Ref<Component>(c));
    else if (activeInHierarchy_ && !destroyed_) e.activate(c);
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    updateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// Stops where the result does not change, as everything below depends only on it: when a parent
// turns on above a child with activeSelf_ false, the child stays at false and its subtree is not
// visited.
void SceneObject::updateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Engine& e = Engine::get();
    // Index loops: a callback may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (now) {
            // Inside a creation batch a component not yet created waits for the batch's end,
            // even one attached before the batch began (it is not in the batch yet).
            if (e.batchDepth_ == 0 || c.created_) e.activate(c);
            else e.batch_.push_back(Ref<Component>(c));
        } else {
            e.routines().stopAll(c);
            if (c.live_) {
                // Cleared before the callback, so a nested switch or destroy step does not call
                // onDisable a second time.
                c.live_ = false;
                e.refreshAwake(c);
                c.onDisable();
            }
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->updateActiveInHierarchy(now);
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this || destroyed_) return;
    for (const SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world values must be read before the link changes; afterwards they would be worked out
    // against the new parent.
    const glm::vec3 pos = transform_.position();
    const glm::quat rot = transform_.rotation();
    const glm::vec3 worldScale = glm::vec3(glm::length(glm::vec3(transform_.localToWorld()[0])),
                                           glm::length(glm::vec3(transform_.localToWorld()[1])),
                                           glm::length(glm::vec3(transform_.localToWorld()[2])));
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        if (&parent_->scene() != scene_) moveToScene(parent_->scene());
    }
    // The rebuild counts alone could miss the change: if the old and new parent were both rebuilt
    // 3 times, the stored count would still match.
    transform_.dirty_ = true;  // below a new parent; its children see it rebuilt when read
    if (keepWorld) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        glm::vec3 parentScale(1.0f);
        if (parent_) {
            const glm::mat4& m = parent_->transform().localToWorld();
            parentScale = glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
        }
        // World scale 2 under a parent of scale 4 gives local scale 0.5.
        transform_.setLocalScale(worldScale / parentScale);
    }
    updateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    // A child of an object already destroyed goes with it; it must not outlive its parent.
    if (parent_ && parent_->destroyed_) destroy();
}

// Each object has its own owning entry in a scene's list, so the children are moved one by one
// too.
void SceneObject::moveToScene(Scene& scene) {
    if (scene_ == &scene) return;
    scene.adopt(scene_->release(*this));
    scene_ = &scene;
    for (SceneObject* c : children_) c->moveToScene(scene);
}

void SceneObject::keepAcrossLoads() {
    if (parent_ || destroyed_) return;  // only whole trees from the root are kept
    moveToScene(Engine::get().scenes().persistent());
}

void SceneObject::setLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    // Index loop: a callback may add components.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->onLayerChanged();
}

void SceneObject::destroy(float delay) {
    if (destroyed_) return;
    Engine::get().scheduleDestroy(*this, delay);
}

void SceneObject::markSubtreeDestroyed() {
    // Tested before the flag is set, so an object enters dead_ once even when its parent is marked
    // after it.
    if (!destroyed_) scene_->dead_.push_back(this);
    destroyed_ = true;
    markDestroyed();
    Engine& e = Engine::get();
    for (auto& c : components_) {
        e.routines().stopAll(*c);
        c->objectDestroyed_ = true;
        e.refreshAwake(*c);
        c->markDestroyed();
        c->onMarkedDestroyed();
    }
    for (SceneObject* child : children_) child->markSubtreeDestroyed();
}

// Each flag is cleared before its callback, so running this again over the same subtree repeats
// nothing. A component that was created but is not live gets only onDestroy; one never created
// gets neither.
void SceneObject::runDestroySteps() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.live_) {
            c.live_ = false;
            c.onDisable();
        }
        if (c.created_) {
            c.created_ = false;
            c.onDestroy();
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->runDestroySteps();
}

}  // namespace engine
