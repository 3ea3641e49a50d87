#pragma once
// Component: behaviour attached to a scene object. The engine calls the virtual steps below;
// a component overrides the ones it needs.
//
// Lifecycle, in the order the engine guarantees:
//   onCreate   once, the first time the object is active in the hierarchy. For a loaded scene
//              or an instantiated template, every component of the batch is created before
//              any of them gets onStart, and a template copy already stands where it was
//              placed (engine/assets/template.h).
//   onEnable   after onCreate, and whenever the component becomes enabled and active again.
//   onStart    once, before the first fixed step or frame step the component takes part in.
//   onFixedUpdate / onUpdate / onLateUpdate   per fixed step / frame / late frame step. A
//              component that does not override one of these leaves that step's list at its
//              first call, so a crowd of renderers and colliders costs the frame nothing.
//              (An override must not call these base versions: it would leave the list too.)
//   onDisable  when it stops being enabled and active (also just before destruction).
//   onDestroy  once, when the object is destroyed, if onCreate ran.
//
// Trigger notices (onTriggerEnter / onTriggerExit) come from the physics world; who receives
// them and when is written down in engine/physics/physics.h.
//
// Visibility notices (onBecameVisible / onBecameInvisible) go to the components of an object
// that carries a VisibilityNotifier, when the cameras start or stop seeing it; when and how is
// written down in engine/render/visibility_notifier.h.

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Collider;
class SceneObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    SceneObject& object() const { return *object_; }
    inline Transform& transform() const;  // defined with SceneObject, inline for the hot loops
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    inline bool isActiveAndEnabled() const;  // defined with SceneObject

    // Starts a routine owned by this component. Its first step runs inside this call. It stops
    // when this component's object is destroyed or deactivated, or through the handle.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

protected:
    virtual void onCreate() {}
    virtual void onStart() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onUpdate() { steps_ &= ~kUpdateStep; }
    virtual void onLateUpdate() { steps_ &= ~kLateUpdateStep; }
    virtual void onFixedUpdate() { steps_ &= ~kFixedStep; }
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onBecameVisible() {}
    virtual void onBecameInvisible() {}
    // The object's layer changed, or the object was just marked destroyed (its destroy steps
    // follow at the end of the frame): for a component that keeps a copy of either.
    virtual void onLayerChanged() {}
    virtual void onMarkedDestroyed() {}

private:
    friend class SceneObject;
    friend class Engine;
    friend class Routines;
    friend class Physics;
    friend class VisibilityNotifier;

    // The per-step lists (Engine::kSteps), by bit: set while the component may do something in
    // that step, cleared by the base version that does nothing.
    static constexpr std::uint8_t kFixedStep = 1, kUpdateStep = 2, kLateUpdateStep = 4;

    SceneObject* object_ = nullptr;
    std::uint32_t stepIndex_[3] = {};      // place in each step's list
    std::uint32_t firstRoutine_ = UINT32_MAX;  // head of this component's routine list
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;  // between onEnable and onDisable
    // Its object is destroyed: kept here too, so the step passes tell without reading the
    // object, which most steps of a crowd's components never touch.
    bool objectDestroyed_ = false;
    std::uint8_t steps_ = kFixedStep | kUpdateStep | kLateUpdateStep;
};

}  // namespace engine
