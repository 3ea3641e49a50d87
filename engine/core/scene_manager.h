#pragma once
// Scene list and scene loading. Scenes are authored by builder functions registered by index.
// A load replaces every open scene (objects kept across loads survive); asynchronous loads
// complete at the start of a later frame and then report done.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/scene.h"

namespace engine {

class Engine;

class LoadOperation {
public:
    bool done() const { return done_; }
    // True when the index named no scene; the operation is then done and nothing changed.
    bool failed() const { return failed_; }
    int sceneIndex() const { return index_; }

private:
    friend class SceneManager;
    int index_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;
    ~SceneManager();

    void add(int index, std::string name, SceneBuilder builder);
    const std::string& sceneName(int index) const;

    // Starts a replacing load; it completes at the start of the next frame.
    std::shared_ptr<const LoadOperation> loadAsync(int index);
    // Replaces the open scenes at once (start-up, tests).
    void load(int index);
    // True from an asynchronous load being asked for until the frame that completes it: what
    // is drawn meanwhile is about to be replaced.
    bool loadPending() const { return !pending_.empty(); }

    // Where new objects go: the scene loaded last.
    Scene& active() { return *open_.back(); }
    // Holds the objects kept across loads.
    Scene& persistent() { return *persistent_; }
    const std::vector<std::unique_ptr<Scene>>& open() const { return open_; }

    // Raised after a loaded scene's creation steps have run.
    Event<const Scene&> loaded;

    // Engine frame step: completes the loads requested before this frame.
    void completePendingLoads();
    // Unloads everything, the kept objects included (engine shutdown).
    void unloadAll();

private:
    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    bool replace(int index);

    Engine& engine_;
    std::vector<Entry> list_;
    std::vector<std::unique_ptr<Scene>> open_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::shared_ptr<LoadOperation>> pending_;
};

}  // namespace engine
