#pragma once
// SceneObject: a named node of a scene with a transform, children and components. Scenes own
// their objects; everyone else holds a Ref<SceneObject>, which reads as absent once the
// object is destroyed.

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class SceneObject final : public Object {
public:
    // Creates an object at the root of the active scene.
    static SceneObject& create(std::string name);

    SceneObject(Scene& scene, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    // Tells the object's components (onLayerChanged) when the layer is a new one.
    void setLayer(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Re-parents the object (nullptr: scene root). With keepWorld the world position, rotation
    // and scale stay as they are; otherwise the local values are kept.
    void setParent(SceneObject* parent, bool keepWorld = true);

    SceneObject& createChild(std::string name);

    template <class T, class... A>
    T& addComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if constexpr (std::is_final_v<T>) {
                // Nothing derives from a final kind, so its type alone tells: a good deal cheaper
                // than a cast that walks the hierarchy, for the UI's thousands of asks a frame.
                Component* const component = c.get();
                if (typeid(*component) == typeid(T)) return static_cast<T*>(component);
            } else if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren() const {
        if (T* t = getComponent<T>()) return t;
        for (const SceneObject* c : children_)
            if (T* t = c->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Destroys the object and its children at the end of this frame (after `delay` seconds of
    // game time when given). Refs to it read as absent at once, and its routines stop.
    void destroy(float delay = 0.0f);
    bool isDestroyed() const { return destroyed_; }

    // Moves this root object (with its children) to the scene that survives scene loads.
    void keepAcrossLoads();

private:
    friend class Scene;
    friend class Engine;

    void attach(std::unique_ptr<Component> c);
    void updateActiveInHierarchy(bool parentActive);
    void markSubtreeDestroyed();
    void runDestroySteps();
    void moveToScene(Scene& scene);

    // What every frame reads of thousands of objects (the parent, whether it is live, the
    // place) comes first, so that it shares a cache line or two; names and lists come after.
    SceneObject* parent_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    int layer_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<SceneObject*> children_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
};

// Asked thousands of times a step (every fighter's place, every collider's matrix), so inline.
inline Transform& Component::transform() const { return object_->transform(); }
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && object_->activeInHierarchy() && !object_->isDestroyed();
}
// A root's world place is its local one: asking for it builds no matrix.
inline glm::vec3 Transform::position() const { return owner_.parent() ? positionUnderParent() : localPosition_; }
inline glm::quat Transform::rotation() const { return owner_.parent() ? rotationUnderParent() : localRotation_; }
inline void Transform::setPosition(const glm::vec3& p) {
    if (owner_.parent()) setPositionUnderParent(p);
    else setLocalPosition(p);
}
inline void Transform::setRotation(const glm::quat& r) {
    if (owner_.parent()) setRotationUnderParent(r);
    else setLocalRotation(r);
}

}  // namespace engine
