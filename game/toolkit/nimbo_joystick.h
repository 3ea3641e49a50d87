#pragma once
// NimboJoystick: the floating on-screen joystick. It covers the touch area of the game screen;
// where a finger presses, the base (joystickRect) appears, the ball (ballRect) follows the
// finger, and every frame of the drag the finger's offset from the press point is published
// through static events, in pixels and divided by the largest offset (maxDeltaMag, half the
// diagonal by which the base outgrows the ball, measured at the end of the first frame).
//
// It knows nothing of what it steers: the squad listens to onDeltaJoystick_Normalized and
// onDragEnd. The events are static and outlive the component and its scene, so subscribers
// unsubscribe themselves.
//
// One finger at a time: while a finger holds the joystick, presses, releases, clicks and drags
// of other fingers are ignored, and the joystick follows its own finger. (Following the mouse
// position alone would make a second finger jump the offset between the two; for the mouse
// and the primary touch, the pointer's own position is the mouse position.)

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"

class NimboJoystick : public engine::Component, public engine::PointerHandler {
public:
    inline static engine::Event<glm::vec2> onDeltaJoystick_Normalized;
    inline static engine::Event<glm::vec2> onDeltaJoystick;
    inline static engine::Event<> onBeginDrag;
    inline static engine::Event<> onDragEnd;
    inline static engine::Event<glm::vec2> onPointerDown;
    inline static engine::Event<glm::vec2> onPointerUp;
    inline static engine::Event<glm::vec2> onPointerClick;

    engine::Ref<engine::RectTransform> joystickRect;
    engine::Ref<engine::RectTransform> ballRect;
    bool showJoystick = true;
    bool limitMaxDelta = true;
    bool lerpJoystick = false;

    float ratioX = 1.0f;
    float ratioY = 1.0f;
    float maxDeltaMag = 0.0f;  // 0 until measured: the normalized offset reads (0, 0) until then
    glm::vec3 cachedPos{0.0f};
    glm::vec3 deltaPos{0.0f};
    bool isDragging = false;
    bool isTouching = false;
    engine::RoutineHandle dragCR;
    glm::vec3 newPos{0.0f};

    void handlePointerDown(const engine::PointerEventData& e) override;
    void handlePointerUp(const engine::PointerEventData& e) override;
    void handlePointerClick(const engine::PointerEventData& e) override;
    void handleBeginDrag(const engine::PointerEventData& e) override;
    void handleEndDrag(const engine::PointerEventData& e) override;

protected:
    void onCreate() override;
    void onStart() override;
    void onDisable() override;

private:
    engine::Routine measure();
    engine::Routine drag();
    glm::vec3 pointerPosition() const;
    void showVisuals(bool shown);
    void place(const engine::Ref<engine::RectTransform>& rect, const glm::vec3& at);

    int pointerId_ = 0;  // the finger (or mouse) the joystick follows
};
