#pragma once
// Engine: owns the clock, the random source, the scenes and the routine scheduler, and runs
// one frame at a time in a fixed order (see Engine::frame). One engine exists at a time; the
// game's static helpers reach it through Engine::get().

#include <cstdint>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

namespace engine {

class Component;
class SceneObject;

// A service that takes part in the frame outside the component steps (input, physics,
// rendering). Systems run in the order they were added.
class System {
public:
    // A system leaves the engine's list when it goes, whoever registered it.
    virtual ~System();
    virtual void input() {}
    virtual void physicsStep(float /*dt*/) {}
    virtual void render() {}
};

class Engine {
public:
    explicit Engine(std::uint64_t seed = 1);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    static Engine& get();
    static bool exists();

    Time& time() { return time_; }
    Random& random() { return random_; }
    Routines& routines() { return routines_; }
    SceneManager& scenes() { return scenes_; }

    void addSystem(System& s) { systems_.push_back(&s); }
    void removeSystem(System& s);

    // Runs one frame of `dt` real seconds.
    void frame(float dt);

    // Components built inside a batch (a scene being authored, a template being copied) are
    // all created before any of them starts. Batches nest.
    void beginCreationBatch() { ++batchDepth_; }
    void endCreationBatch();
    // Closes a batch whose building threw: its components are left uncreated (they would run
    // against a half-built tree), and later components are created as usual.
    void abandonCreationBatch();

private:
    friend class SceneObject;
    friend class Component;
    friend class Scene;
    friend class SceneManager;

    void registerComponent(Component& c);
    void unregisterComponent(Component& c);
    void activate(Component& c);  // onCreate if due, then onEnable
    void queueStart(Component& c) { pendingStart_.push_back(Ref<Component>(c)); }
    // The component started, became live or stopped being live, or its object was destroyed:
    // its flags in the step lists say again whether it may run.
    void refreshAwake(Component& c);
    void runStarts();
    void scheduleDestroy(SceneObject& o, float delay);
    void flushPendingDestroys(const Scene& scene);  // runs their destroy steps now (unload)
    void runDeferredDestruction();
    template <class F>
    void forEachRunning(int step, F&& f);

    Time time_;
    Random random_;
    Routines routines_;
    SceneManager scenes_;
    std::vector<System*> systems_;

    // Per step (fixed, frame, late frame): the components that may do something in it, in
    // creation order, each with a flag that is set exactly while it can run (started, live, its
    // object not destroyed) and the object it sits on. A pass reads the flags in a row and
    // touches only the components that run: the pooled copies lying switched off (bullets,
    // pickups, damage numbers) outnumber the running ones many times and would each cost a
    // memory wait. Knowing the object beside the component lets the pass fetch both ahead of
    // time without reading the one to find the other.
    struct StepEntry {
        Component* component;  // null: gone from this step
        SceneObject* object;
    };
    struct StepList {
        std::vector<StepEntry> entries;
        std::vector<std::uint8_t> awake;
        std::size_t gaps = 0;  // how many are gone
    };
    StepList steps_[3];
    int batchDepth_ = 0;
    std::vector<Ref<Component>> batch_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> startsRunning_;

    struct DelayedDestroy {
        Ref<SceneObject> object;
        double due;                  // the game time it goes at
        std::uint64_t askedInFrame;  // the delay counts from the frame after this one
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<SceneObject*> pendingDestroy_;
};

}  // namespace engine
