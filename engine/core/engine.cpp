#include "engine/core/engine.h"

#include <cstring>

#include <algorithm>
#include <cassert>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {
Engine* current = nullptr;
}

Engine::Engine(std::uint64_t seed) : random_(seed), scenes_(*this) {
    assert(!current && "one engine at a time");
    current = this;
}

Engine::~Engine() {
    scenes_.unloadAll();
    current = nullptr;
}

Engine& Engine::get() {
    assert(current && "no engine");
    return *current;
}

bool Engine::exists() { return current != nullptr; }

System::~System() {
    if (Engine::exists()) Engine::get().removeSystem(*this);
}

void Engine::removeSystem(System& s) { systems_.erase(std::remove(systems_.begin(), systems_.end(), &s), systems_.end()); }

// One frame, always in this order:
//   1. clock          frame count, scaled and unscaled delta, game time
//   2. scene loads    loads asked for earlier complete: unload, build, creation steps
//   3. input          systems read the platform's pointers and keys
//   4. fixed steps    while the accumulator holds a step: first-frame steps, onFixedUpdate,
//                     physics (with trigger notices), routines waiting for a fixed step
//   5. update         first-frame steps, onUpdate
//   6. routines       waiting for the next frame, for seconds or for a condition, as they
//                     were when the frame began (a wait begun later is for the next frame)
//   7. late update    onLateUpdate
//   8. render
//   9. end of frame   routines waiting for the end of the frame
//  10. destruction    objects destroyed this frame (or whose delay ran out) are freed
void Engine::frame(float dt) {
    if (!(dt >= 0.0f)) dt = 0.0f;  // NaN or negative: a frame with no time
    dt = std::min(dt, Time::kMaxFrameDelta);
    time_.unscaledDelta_ = dt;
    time_.delta_ = dt * time_.timeScale_;
    time_.time_ += time_.delta_;
    time_.unscaledTime_ += dt;
    ++time_.frame_;
    routines_.beginFrame(time_.time_);

    scenes_.completePendingLoads();

    for (System* s : systems_) s->input();

    time_.fixedAccumulator_ += time_.delta_;
    while (time_.fixedAccumulator_ >= time_.fixedDelta_) {
        time_.fixedAccumulator_ -= time_.fixedDelta_;
        time_.inFixedStep_ = true;
        runStarts();
        forEachRunning(0, [](Component& c) { c.onFixedUpdate(); });
        for (System* s : systems_) s->physicsStep(time_.fixedDelta_);
        routines_.runFixedStep();
        time_.inFixedStep_ = false;
    }

    runStarts();
    forEachRunning(1, [](Component& c) { c.onUpdate(); });
    routines_.runFrame();
    forEachRunning(2, [](Component& c) { c.onLateUpdate(); });
    for (System* s : systems_) s->render();
    routines_.runEndOfFrame();
    runDeferredDestruction();
}

namespace {
constexpr std::uint8_t kStepBit[3] = {1, 2, 4};  // Component::kFixedStep, kUpdateStep, kLateUpdateStep
}

template <class F>
void Engine::forEachRunning(int step, F&& f) {
    // Components added during the pass have not started yet, so the pass ends where it began.
    StepList& steps = steps_[step];
    std::vector<StepEntry>& list = steps.entries;
    std::uint8_t* awake = steps.awake.data();
    const std::size_t n = list.size();
    // Thousands of components, each in its own place in memory: fetching the ones coming up
    // (and their objects, which most steps read) while this one runs hides most of the wait.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < n; ++i) {
        // Most of the list sleeps, in long runs: those are passed eight at a time.
        if (std::uint64_t eight; (i & 7) == 0 && i + 8 <= n && (std::memcpy(&eight, awake + i, 8), eight == 0)) {
            i += 7;
            continue;
        }
        if (i + kAhead < n && awake[i + kAhead]) {
            __builtin_prefetch(list[i + kAhead].component);
            __builtin_prefetch(list[i + kAhead].object);
        }
        if (!awake[i]) continue;
        Component* c = list[i].component;
        assert(c->started_ && c->live_ && !c->objectDestroyed_);
        f(*c);
        awake = steps.awake.data();  // a component added by the step may have moved the flags
        // The base version ran: nothing to do in this step, now or later. The component may be
        // gone by now (a step can destroy only at the end of the frame, so it is not).
        if (!(c->steps_ & kStepBit[step])) {
            list[i].component = nullptr;
            awake[i] = 0;
            ++steps.gaps;
        }
    }
}

void Engine::registerComponent(Component& c) {
    for (int step = 0; step < 3; ++step) {
        c.stepIndex_[step] = static_cast<std::uint32_t>(steps_[step].entries.size());
        steps_[step].entries.push_back({&c, c.object_});
        steps_[step].awake.push_back(0);  // it has not started
    }
}

void Engine::refreshAwake(Component& c) {
    const std::uint8_t runs = c.started_ && c.live_ && !c.objectDestroyed_;
    for (int step = 0; step < 3; ++step) {
        StepList& steps = steps_[step];
        const std::uint32_t i = c.stepIndex_[step];
        if (i < steps.entries.size() && steps.entries[i].component == &c) steps.awake[i] = runs;
    }
}

void Engine::unregisterComponent(Component& c) {
    for (int step = 0; step < 3; ++step) {
        StepList& steps = steps_[step];
        const std::uint32_t i = c.stepIndex_[step];
        if (i < steps.entries.size() && steps.entries[i].component == &c) {
            steps.entries[i].component = nullptr;
            steps.awake[i] = 0;
            ++steps.gaps;
        }
    }
}

void Engine::activate(Component& c) {
    if (!c.created_) {
        c.created_ = true;
        c.onCreate();
        // onCreate may have deactivated or destroyed the object, or disabled the component.
        if (!c.object_->activeInHierarchy() || c.object_->isDestroyed()) return;
    }
    if (c.enabled_ && !c.live_) {
        c.live_ = true;
        refreshAwake(c);
        c.onEnable();
    }
    if (!c.started_) queueStart(c);
}

void Engine::abandonCreationBatch() {
    if (--batchDepth_ == 0) batch_.clear();
}

void Engine::endCreationBatch() {
    if (--batchDepth_ > 0) return;
    std::vector<Ref<Component>> batch = std::move(batch_);
    batch_.clear();
    for (const Ref<Component>& r : batch) {
        Component* c = r.get();
        if (c && c->object_->activeInHierarchy()) activate(*c);
    }
}

void Engine::runStarts() {
    // Components created by these starts wait for the next start pass, so a start that adds
    // a component (even of its own kind) never keeps this pass going.
    startsRunning_.swap(pendingStart_);
    for (const Ref<Component>& r : startsRunning_) {
        Component* c = r.get();
        if (c && !c->started_ && c->live_) {
            c->started_ = true;
            refreshAwake(*c);
            c->onStart();
        }
    }
    startsRunning_.clear();
}

void Engine::scheduleDestroy(SceneObject& o, float delay) {
    if (delay > 0.0f) {
        delayedDestroys_.push_back({Ref<SceneObject>(o), time_.time_ + delay, time_.frame_});
        return;
    }
    o.markSubtreeDestroyed();
    pendingDestroy_.push_back(&o);
}

void Engine::flushPendingDestroys(const Scene& scene) {
    // Destroy steps may destroy more objects of the scene; those go in this same flush.
    for (;;) {
        auto keep = std::stable_partition(pendingDestroy_.begin(), pendingDestroy_.end(),
                                          [&](SceneObject* o) { return &o->scene() != &scene; });
        if (keep == pendingDestroy_.end()) return;
        const std::vector<SceneObject*> mine(keep, pendingDestroy_.end());
        pendingDestroy_.erase(keep, pendingDestroy_.end());
        for (SceneObject* o : mine) o->runDestroySteps();
    }
}

void Engine::runDeferredDestruction() {
    if (!delayedDestroys_.empty()) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < delayedDestroys_.size(); ++i) {
            DelayedDestroy d = delayedDestroys_[i];
            if (!d.object) continue;
            if (d.askedInFrame != time_.frame_ && Time::reached(time_.time_, d.due)) scheduleDestroy(*d.object, 0.0f);
            else delayedDestroys_[kept++] = d;
        }
        delayedDestroys_.resize(kept);
    }
    // Destroy steps may destroy more objects; those go in this same pass.
    std::vector<Scene*> touched;
    while (!pendingDestroy_.empty()) {
        std::vector<SceneObject*> now = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (SceneObject* o : now) {
            o->runDestroySteps();
            if (std::find(touched.begin(), touched.end(), &o->scene()) == touched.end()) touched.push_back(&o->scene());
        }
    }
    for (Scene* s : touched) s->removeDestroyed();
    // The gaps are closed once they are an eighth of a list: closing them walks every
    // component in it, which a crowd's thousands make dear to do in every frame that one dies.
    for (int step = 0; step < 3; ++step) {
        StepList& steps = steps_[step];
        if (steps.gaps * 8 <= steps.entries.size()) continue;
        std::size_t left = 0;
        for (std::size_t i = 0; i < steps.entries.size(); ++i) {
            const StepEntry e = steps.entries[i];
            if (!e.component) continue;
            e.component->stepIndex_[step] = static_cast<std::uint32_t>(left);
            steps.entries[left] = e;
            steps.awake[left++] = steps.awake[i];
        }
        steps.entries.resize(left);
        steps.awake.resize(left);
        steps.gaps = 0;
    }
}

}  // namespace engine
