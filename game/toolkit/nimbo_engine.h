#pragma once
// NimboEngine: the one runner of the toolkit's short timed effects. Any game code can delay a
// callback, move, arc, scale, punch, resize or turn something with one static call, without
// owning a component of its own. Each call starts one routine on the runner (its first step
// runs inside the call) and returns its handle, which may be kept, stopped, awaited or ignored.
//
// The runner lives in the active scene and goes with it: a scene load stops every effect
// without calling its callback, and the next call makes a fresh runner in the new scene.
// An effect that finds its moved object gone ends without its callback. All times are seconds
// of scaled game time, so every effect stands still while the time scale is 0.
//
// Positions are world space, except for UI elements (objects with a RectTransform): their
// place is their rectangle, so moves take and give the pivot's screen pixels (x, y; z is 0).
// Scales are local scales either way, which a UI element draws at too.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class RectTransform;
class SceneObject;
}  // namespace engine

class AudioPool;

class NimboEngine : public engine::Component {
public:
    // Pools of one-shot sound sources, taken back through Delay (game/toolkit/audio_pool.h).
    using AudioPool = ::AudioPool;

    // Called once when the effect completes; empty = nothing to call. Bind it to the component
    // it works for (`Action(*this, [this] {...})`) and it is skipped once that one is destroyed:
    // the runner outlives the panels and fighters whose steps it delays.
    using Action = engine::Callback;
    using ObjectRef = engine::Ref<engine::SceneObject>;

    // The runner, created in the active scene if there is none (or it was destroyed).
    static NimboEngine& instance();

    // Calls `action` after `time` seconds; never inside the call, so 0 or less means next frame.
    static engine::RoutineHandle Delay(float time, Action action);

    // Resizes a UI rectangle over `time` seconds, then calls `action`. The last size set is the
    // one of the last frame before `time` ran out: no final size is placed.
    static engine::RoutineHandle Size_OverTime(engine::Ref<engine::RectTransform> t, glm::vec2 start, glm::vec2 target,
                                               float time, Action action = {});
    static engine::RoutineHandle Size_OverTime(engine::Ref<engine::RectTransform> t, glm::vec2 target, float time,
                                               Action action = {});

    // Scales `t` over `time` seconds, ends exactly on `target`, then calls `action`.
    static engine::RoutineHandle Scale_OverTime(ObjectRef t, glm::vec3 startScale, glm::vec3 target, float time,
                                                Action action = {});
    static engine::RoutineHandle Scale_OverTime(ObjectRef t, glm::vec3 target, float time, Action action = {});

    // Scales `t` from its current scale to `firstTarget`, then from `firstTarget` to
    // `secondTarget`, then calls `action`. The one-time form gives each phase half of `time`.
    static engine::RoutineHandle Punch_OverTime(ObjectRef t, glm::vec3 firstTarget, float firstTargetTime,
                                                glm::vec3 secondTarget, float secondTargetTime, Action action = {});
    static engine::RoutineHandle Punch_OverTime(ObjectRef t, glm::vec3 firstTarget, glm::vec3 secondTarget, float time,
                                                Action action = {});

    // Moves `t` straight toward `target` at `speed`, first step inside the call, then calls
    // `action`. No final placement: the last step may pass `target` by up to one frame's travel.
    static engine::RoutineHandle Move_BySpeed(ObjectRef t, glm::vec3 target, float speed, Action action = {});

    // Moves `t` to `target` on a half-sine arc `arcYMag` above the straight line, in the time
    // the straight line takes at `speed`; optionally faces along the path. Ends exactly on
    // `target`, then calls `action`.
    static engine::RoutineHandle Move_ByArc(ObjectRef t, glm::vec3 target, float speed, float arcYMag, bool lookForward,
                                            Action action = {});

    // Moves `t` straight toward `target` (a point, or the current position of an object) over
    // `time` seconds, then calls `action`. No final placement.
    static engine::RoutineHandle Move_OverTime(ObjectRef t, glm::vec3 target, float time, Action action = {});
    static engine::RoutineHandle Move_OverTime(ObjectRef t, ObjectRef target, float time, Action action = {});

    // Moves `t` over `time` seconds on an arc one unit high. The point form starts at `from`
    // and ends exactly on `target`; the object form chases `target` and has no final placement.
    static engine::RoutineHandle Move_OverTime_Arc(ObjectRef t, glm::vec3 from, glm::vec3 target, float time,
                                                   Action action = {});
    static engine::RoutineHandle Move_OverTime_Arc(ObjectRef t, ObjectRef target, float time, Action action = {});

    // Turns `from` toward `target` over `time` seconds, following a moving target.
    static engine::RoutineHandle Rotate_OverTime(ObjectRef from, ObjectRef target, float time);

    // A random horizontal unit direction (y = 0); the zero vector in the rare draw at the centre.
    static glm::vec3 RandomV3_XZ();
};
