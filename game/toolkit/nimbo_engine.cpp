#include "game/toolkit/nimbo_engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::Routine;
using engine::RoutineHandle;
using engine::SceneObject;
using Action = NimboEngine::Action;
using ObjectRef = NimboEngine::ObjectRef;

engine::Ref<NimboEngine> runner;

RoutineHandle startOnRunner(Routine routine) { return NimboEngine::instance().startRoutine(std::move(routine)); }

// Read at the step that uses it, so a step run from a fixed step sees the fixed step's length.
float deltaTime() { return engine::Engine::get().time().deltaTime(); }

float clamp01(float f) { return std::clamp(f, 0.0f, 1.0f); }

template <class V>
V lerp(const V& a, const V& b, float c) {
    return a + (b - a) * c;
}

// Half a sine over f in [0, 1]: 0 at both ends, 1 in the middle. Taken on the raw fraction, so
// an effect with a negative time (whose fraction runs below 0) dips under its line.
float arc(float f) { return engine::math::sin(f * 180.0f * 0.017453292f); }

// A vector too short to give a trustworthy direction gives none, so a move toward a point a
// hair away stands still instead of darting off along rounding noise.
template <class V>
V normalizedOrZero(const V& v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : V(0.0f);
}

// Where a move puts an object. A UI element's place is its rectangle, not its Transform (see
// rect_transform.h), so it moves by its pivot in screen pixels (x, y; z reads 0). Anything else
// moves in world space. Which of the two is settled once at the call, so a step searches no
// components.
class Placement {
public:
    explicit Placement(const ObjectRef& t)
        : object_(t), rect_(t ? t->getComponent<engine::RectTransform>() : nullptr) {}

    SceneObject* get() const { return object_.get(); }
    glm::vec3 position() const {
        if (const engine::RectTransform* r = rect_.get()) return glm::vec3(r->screenPosition(), 0.0f);
        const SceneObject* o = object_.get();
        return o ? o->transform().position() : glm::vec3(0.0f);
    }
    void setPosition(SceneObject& o, const glm::vec3& p) const {
        if (engine::RectTransform* r = rect_.get()) r->setScreenPosition(glm::vec2(p));
        else o.transform().setPosition(p);
    }

private:
    ObjectRef object_;
    engine::Ref<engine::RectTransform> rect_;
};

// The shape every fraction effect shares. `apply(f)` writes the value for progress f and returns
// false once an object it needs is gone (the effect then ends without its callback); `end()`
// runs in the frame the fraction reaches 1, which applies no interpolated value. The end test
// is "not below 1" so a fraction that is not a number (a zero time in a frame without time)
// ends the effect instead of leaving it running forever.
template <class Apply, class End>
Routine fractionRoutine(float duration, Apply apply, End end) {
    float f = 0.0f;
    while (apply(f)) {
        co_await engine::Wait::nextFrame();
        f += deltaTime() / duration;
        if (!(f < 1.0f)) {
            end();
            co_return;
        }
    }
}

Routine delayRoutine(float time, Action action) {
    co_await engine::Wait::seconds(time);
    action();
}

// Counts elapsed seconds and tests before it applies, so a time of 0 or less calls back inside
// the call and the last size set is the one for the last moment before the time ran out.
Routine sizeRoutine(engine::Ref<engine::RectTransform> t, glm::vec2 from, glm::vec2 target, float time, Action action) {
    if (!t) co_return;
    t->sizeDelta = from;
    for (float e = 0.0f;; e += deltaTime()) {
        if (!(e < time)) {
            action();
            co_return;
        }
        engine::RectTransform* rect = t.get();
        if (!rect) co_return;
        rect->sizeDelta = lerp(from, target, clamp01(e / time));
        co_await engine::Wait::nextFrame();
    }
}

// Moves by speed rather than by interpolation, its first move inside the call. It counts down
// the straight-line travel time instead of testing the distance, so it never oscillates around
// the target; the price is that the last move may pass the target by one frame's travel.
Routine moveBySpeedRoutine(ObjectRef ref, glm::vec3 target, float speed, Action action) {
    const Placement t(ref);
    if (!t.get()) co_return;
    glm::vec3 p = t.position();
    const glm::vec3 dir = normalizedOrZero(target - p);
    float remaining = glm::distance(p, target) / speed;
    for (;;) {
        if (!(remaining > 0.0f)) {
            action();
            co_return;
        }
        SceneObject* o = t.get();
        if (!o) co_return;
        const float dt = deltaTime();
        p += dir * (dt * speed);
        t.setPosition(*o, p);
        remaining -= dt;
        co_await engine::Wait::nextFrame();
    }
}

Routine punchRoutine(ObjectRef t, glm::vec3 firstTarget, float firstTargetTime, glm::vec3 secondTarget,
                     float secondTargetTime, Action action) {
    if (!t) co_return;
    co_await NimboEngine::Scale_OverTime(t, t->transform().localScale(), firstTarget, firstTargetTime);
    if (!t) co_return;
    // The first phase ends exactly on firstTarget, so the second starts from it without reading
    // the scale back.
    co_await NimboEngine::Scale_OverTime(t, firstTarget, secondTarget, secondTargetTime);
    action();
}

}  // namespace

NimboEngine& NimboEngine::instance() {
    if (!runner) {
        SceneObject& o = SceneObject::create("NimboEngine");
        runner = o.addComponent<NimboEngine>();
    }
    return *runner;
}

RoutineHandle NimboEngine::Delay(float time, Action action) { return startOnRunner(delayRoutine(time, std::move(action))); }

RoutineHandle NimboEngine::Size_OverTime(engine::Ref<engine::RectTransform> t, glm::vec2 start, glm::vec2 target,
                                         float time, Action action) {
    return startOnRunner(sizeRoutine(t, start, target, time, std::move(action)));
}

RoutineHandle NimboEngine::Size_OverTime(engine::Ref<engine::RectTransform> t, glm::vec2 target, float time,
                                         Action action) {
    const glm::vec2 from = t ? t->sizeDelta : glm::vec2(0.0f);
    return startOnRunner(sizeRoutine(t, from, target, time, std::move(action)));
}

RoutineHandle NimboEngine::Scale_OverTime(ObjectRef t, glm::vec3 startScale, glm::vec3 target, float time,
                                          Action action) {
    if (SceneObject* o = t.get()) o->transform().setLocalScale(startScale);
    return startOnRunner(fractionRoutine(
        time,
        [t, startScale, target](float f) {
            SceneObject* o = t.get();
            if (!o) return false;
            o->transform().setLocalScale(lerp(startScale, target, clamp01(f)));
            return true;
        },
        [t, target, action = std::move(action)] {
            SceneObject* o = t.get();
            if (!o) return;
            o->transform().setLocalScale(target);
            action();
        }));
}

RoutineHandle NimboEngine::Scale_OverTime(ObjectRef t, glm::vec3 target, float time, Action action) {
    const glm::vec3 from = t ? t->transform().localScale() : glm::vec3(1.0f);
    return Scale_OverTime(t, from, target, time, std::move(action));
}

RoutineHandle NimboEngine::Punch_OverTime(ObjectRef t, glm::vec3 firstTarget, float firstTargetTime,
                                          glm::vec3 secondTarget, float secondTargetTime, Action action) {
    return startOnRunner(punchRoutine(t, firstTarget, firstTargetTime, secondTarget, secondTargetTime, std::move(action)));
}

RoutineHandle NimboEngine::Punch_OverTime(ObjectRef t, glm::vec3 firstTarget, glm::vec3 secondTarget, float time,
                                          Action action) {
    return Punch_OverTime(t, firstTarget, time * 0.5f, secondTarget, time * 0.5f, std::move(action));
}

RoutineHandle NimboEngine::Move_BySpeed(ObjectRef t, glm::vec3 target, float speed, Action action) {
    return startOnRunner(moveBySpeedRoutine(t, target, speed, std::move(action)));
}

RoutineHandle NimboEngine::Move_ByArc(ObjectRef ref, glm::vec3 target, float speed, float arcYMag, bool lookForward,
                                      Action action) {
    const Placement t(ref);
    const glm::vec3 from = t.position();
    // Timed on the straight line, so the speed is along the chord, not along the arc.
    const float duration = glm::distance(from, target) / speed;
    return startOnRunner(fractionRoutine(
        duration,
        [t, from, target, arcYMag, lookForward, last = from](float f) mutable {
            SceneObject* o = t.get();
            if (!o) return false;
            const glm::vec3 p = lerp(from, target, clamp01(f)) + glm::vec3(0.0f, arc(f) * arcYMag, 0.0f);
            t.setPosition(*o, p);
            if (lookForward) {
                const glm::vec3 d = p - last;
                last = p;
                // A standstill step (the first one) has no direction to face; keep the rotation.
                if (!(glm::dot(d, d) < 1e-10f)) o->transform().setRotation(engine::lookRotation(d));
            }
            return true;
        },
        [t, target, action = std::move(action)] {
            SceneObject* o = t.get();
            if (!o) return;
            t.setPosition(*o, target);
            action();
        }));
}

RoutineHandle NimboEngine::Move_OverTime(ObjectRef ref, glm::vec3 target, float time, Action action) {
    const Placement t(ref);
    const glm::vec3 from = t.position();
    return startOnRunner(fractionRoutine(
        time,
        [t, from, target](float f) {
            SceneObject* o = t.get();
            if (!o) return false;
            t.setPosition(*o, lerp(from, target, clamp01(f)));
            return true;
        },
        [action = std::move(action)] { action(); }));
}

RoutineHandle NimboEngine::Move_OverTime(ObjectRef ref, ObjectRef targetRef, float time, Action action) {
    const Placement t(ref);
    const glm::vec3 from = t.position();
    return startOnRunner(fractionRoutine(
        time,
        [t, from, target = Placement(targetRef)](float f) {
            SceneObject* o = t.get();
            if (!o || !target.get()) return false;
            t.setPosition(*o, lerp(from, target.position(), clamp01(f)));
            return true;
        },
        [action = std::move(action)] { action(); }));
}

RoutineHandle NimboEngine::Move_OverTime_Arc(ObjectRef ref, glm::vec3 from, glm::vec3 target, float time,
                                             Action action) {
    const Placement t(ref);
    return startOnRunner(fractionRoutine(
        time,
        [t, from, target](float f) {
            SceneObject* o = t.get();
            if (!o) return false;
            t.setPosition(*o, lerp(from, target, clamp01(f)) + glm::vec3(0.0f, arc(f), 0.0f));
            return true;
        },
        [t, target, action = std::move(action)] {
            SceneObject* o = t.get();
            if (!o) return;
            t.setPosition(*o, target);
            action();
        }));
}

RoutineHandle NimboEngine::Move_OverTime_Arc(ObjectRef ref, ObjectRef targetRef, float time, Action action) {
    const Placement t(ref);
    const glm::vec3 from = t.position();
    return startOnRunner(fractionRoutine(
        time,
        [t, from, target = Placement(targetRef)](float f) {
            SceneObject* o = t.get();
            if (!o || !target.get()) return false;
            t.setPosition(*o, lerp(from, target.position(), clamp01(f)) + glm::vec3(0.0f, arc(f), 0.0f));
            return true;
        },
        [action = std::move(action)] { action(); }));
}

RoutineHandle NimboEngine::Rotate_OverTime(ObjectRef from, ObjectRef target, float time) {
    const glm::quat r0 = from ? from->transform().rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return startOnRunner(fractionRoutine(
        time,
        [from, target, r0](float f) {
            SceneObject* o = from.get();
            SceneObject* goal = target.get();
            if (!o || !goal) return false;
            // Recomputed every frame so a moving target is followed.
            const glm::quat look = engine::lookRotation(goal->transform().position() - o->transform().position());
            o->transform().setRotation(engine::math::slerp(r0, look, clamp01(f)));
            return true;
        },
        [] {}));
}

glm::vec3 NimboEngine::RandomV3_XZ() {
    const glm::vec2 p = normalizedOrZero(engine::Engine::get().random().insideUnitCircle());
    return {p.x, 0.0f, p.y};
}
