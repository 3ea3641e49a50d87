/*
 * Switches components on and off, pairing the enable and disable steps, and hands their routines
 * to the engine's shared routine list.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {

Component::~Component() {
    // Routines live in the engine, so once it is gone there are none to stop.
    if (Engine::exists()) Engine::get().routines().stopAll(*this);
}

const std::string& Component::name() const { return object_->name(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Until creation, or while the object is inactive, only the flag changes.
    if (!created_ || !object_->activeInHierarchy() || object_->isDestroyed()) return;
    if (enabled) {
        // Set before onEnable, so a component that disables itself there still gets its onDisable.
        live_ = true;
        Engine::get().refreshAwake(*this);
        onEnable();
        if (!started_) Engine::get().queueStart(*this);
    } else if (live_) {
        live_ = false;
        Engine::get().refreshAwake(*this);
        onDisable();
    }
}

RoutineHandle Component::startRoutine(Routine routine) { return Engine::get().routines().start(*this, std::move(routine)); }

void Component::stopRoutine(RoutineHandle handle) { handle.stop(); }

void Component::stopAllRoutines() { Engine::get().routines().stopAll(*this); }

}  // namespace engine
