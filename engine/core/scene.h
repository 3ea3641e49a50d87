#pragma once
// Scene: the objects of one loaded level. A scene owns every object in it (children
// included); unloading a scene destroys them all.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

class Scene {
public:
    Scene(std::string name, int index) : name_(std::move(name)), index_(index) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    // Place in the scene list; -1 for the scene of objects that survive loads.
    int index() const { return index_; }

    SceneObject& create(std::string name, SceneObject* parent = nullptr);

    // Root objects in creation order.
    std::vector<SceneObject*> roots() const;
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    SceneObject* find(const std::string& name) const;

    // Destroys every object at once (scene unload), running their destroy steps.
    void destroyAll();

private:
    friend class SceneObject;
    friend class Engine;

    std::unique_ptr<SceneObject> release(SceneObject& o);
    void adopt(std::unique_ptr<SceneObject> o);
    void removeDestroyed();

    std::string name_;
    int index_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    // Its objects marked destroyed and not yet freed: the end of the frame frees these without
    // looking at the thousands of others (a crowd's bones and pooled copies).
    std::vector<SceneObject*> dead_;
};

}  // namespace engine
