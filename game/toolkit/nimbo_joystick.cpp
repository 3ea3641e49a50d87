/*
 * Pointer handlers start and stop a per-frame routine that turns the held pointer's position into
 * offset events. A press records the pointer id and the origin cachedPos before the drag routine
 * starts, since the routine measures from both. Each pass then reads the pointer, publishes
 * deltaPos and, with lerpJoystick on, moves the origin after the finger. Release and disabling
 * both stop the routine before raising onDragEnd, so no offset follows that event.
 */
#include "game/toolkit/nimbo_joystick.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"

using engine::PointerEventData;

void NimboJoystick::onCreate() { showVisuals(false); }

void NimboJoystick::onStart() { startRoutine(measure()); }

void NimboJoystick::onDisable() {
    // A joystick switched off mid-press never hears that press end; it starts the next one
    // clean instead of holding on to a finger that is gone, and tells its listeners the drag is
    // over, so nobody keeps running on the last offset it gave.
    const bool wasTouching = isTouching;
    if (dragCR.running()) dragCR.stop();
    dragCR = {};
    isTouching = false;
    isDragging = false;
    showVisuals(false);
    if (wasTouching) onDragEnd.raise();
}

// The wait lets layout settle before sizes are read. With both ratios 1, a 200 x 200 base and a
// 100 x 100 ball give 0.5 * |(100, 100)|, about 70.7.
engine::Routine NimboJoystick::measure() {
    co_await engine::Wait::endOfFrame();
    const glm::vec2 screen = engine::Canvas::screenSize();
    if (const auto* scaler = object().getComponentInParent<engine::CanvasScaler>()) {
        ratioX = screen.x / scaler->referenceResolution.x;
        ratioY = screen.y / scaler->referenceResolution.y;
    }
    if (joystickRect && ballRect) {
        const glm::vec2 base = joystickRect->screenRect().size;
        const glm::vec2 ball = ballRect->screenRect().size;
        maxDeltaMag = 0.5f * glm::length(glm::vec2((base.x - ball.x) * ratioX, (base.y - ball.y) * ratioY));
    }
}

engine::Routine NimboJoystick::drag() {
    for (;;) {
        if (!isTouching) co_return;
        newPos = pointerPosition();
        deltaPos = newPos - cachedPos;
        // Only the published offset is limited; the ball still goes to the finger itself. A zero
        // offset never reaches normalize, because maxDeltaMag is not negative. In lerp mode
        // nothing is limited, so the normalized offset can be longer than 1.
        if (!lerpJoystick && limitMaxDelta && glm::length(deltaPos) > maxDeltaMag)
            deltaPos = glm::normalize(deltaPos) * maxDeltaMag;
        if (showJoystick) place(ballRect, newPos);
        const glm::vec2 delta(deltaPos);
        onDeltaJoystick.raise(delta);
        onDeltaJoystick_Normalized.raise(maxDeltaMag > 0.0f ? delta / maxDeltaMag : glm::vec2(0.0f));
        if (lerpJoystick) {
            const float dt = engine::Engine::get().time().deltaTime();
            // The origin closes a share of the gap, then a fixed step. With dt 0.02 and a gap of
            // 100, the share of 0.1 leaves 90 and the step of 0.2 leaves 89.8.
            cachedPos += (newPos - cachedPos) * std::clamp(dt * 5.0f, 0.0f, 1.0f);
            const glm::vec3 toFinger = newPos - cachedPos;
            const float distance = glm::length(toFinger);
            const float step = dt * 10.0f;
            // Snapping within one step prevents overshoot and also keeps a zero distance out of
            // the division.
            cachedPos = distance <= step ? newPos : cachedPos + toFinger / distance * step;
            if (showJoystick) place(joystickRect, cachedPos);
        }
        co_await engine::Wait::nextFrame();
    }
}

void NimboJoystick::handlePointerDown(const PointerEventData& e) {
    // A repeated press of the same pointer passes and restarts the drag from its new position.
    if (isTouching && e.pointerId != pointerId_) return;
    pointerId_ = e.pointerId;
    isTouching = true;
    cachedPos = pointerPosition();
    if (dragCR.running()) dragCR.stop();
    dragCR = startRoutine(drag());
    if (showJoystick) {
        place(joystickRect, cachedPos);
        place(ballRect, cachedPos);
        if (ballRect) ballRect->object().setActive(true);
        if (joystickRect) joystickRect->object().setActive(true);
    }
    onBeginDrag.raise();
    onPointerDown.raise(glm::vec2(cachedPos));
}

void NimboJoystick::handlePointerUp(const PointerEventData& e) {
    // pointerId_ keeps its value after the release, so the click and drag end that follow still
    // match.
    if (!isTouching || e.pointerId != pointerId_) return;
    isTouching = false;
    if (dragCR.running()) dragCR.stop();
    dragCR = {};
    if (showJoystick) showVisuals(false);
    onDragEnd.raise();
    onPointerUp.raise(glm::vec2(pointerPosition()));
}

void NimboJoystick::handleBeginDrag(const PointerEventData& e) {
    if (e.pointerId == pointerId_) isDragging = true;
}

void NimboJoystick::handleEndDrag(const PointerEventData& e) {
    if (e.pointerId == pointerId_) isDragging = false;
}

void NimboJoystick::handlePointerClick(const PointerEventData& e) {
    // Clicks arrive after the release, while the press's drag (if any) has not yet ended.
    if (e.pointerId != pointerId_ || isDragging) return;
    onPointerClick.raise(glm::vec2(pointerPosition()));
}

glm::vec3 NimboJoystick::pointerPosition() const {
    // Without an input object the last position the drag read stands in.
    const engine::Input* input = engine::Input::current();
    return input ? glm::vec3(input->position(pointerId_), 0.0f) : newPos;
}

void NimboJoystick::showVisuals(bool shown) {
    if (ballRect) ballRect->object().setActive(shown);
    if (joystickRect) joystickRect->object().setActive(shown);
}

void NimboJoystick::place(const engine::Ref<engine::RectTransform>& rect, const glm::vec3& at) {
    if (rect) rect->setScreenPosition(glm::vec2(at));
}
