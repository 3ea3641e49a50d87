/*
 * Turns pointer calls into per-pointer state, a mouse position and events. The entry calls only
 * check and queue; input() later replays the queue through apply(), which alone changes pointer
 * state. State is updated before listeners are told, so a handler that queries the input sees the
 * event already applied.
 */
#include "engine/input/input.h"

#include <cassert>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {
Input* live = nullptr;

bool finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

Input::Input(Engine& engine, glm::vec2 screenSize) : engine_(engine), screenSize_(screenSize) {
    assert(!live && "one input at a time");
    live = this;
    queue_.reserve(64);
    applying_.reserve(64);
    engine_.addSystem(*this);
}

Input::~Input() { live = nullptr; }

Input* Input::current() { return live; }

void Input::pointerDown(int id, glm::vec2 position) {
    // A bad down is worth a line (a platform or bot bug); bad moves and ups would flood the log.
    if (!validId(id)) {
        log::warn("input: pointer id {} ignored (mouse is {}, fingers 0 to {})", id, kMouse, kMaxFingers - 1);
        return;
    }
    if (!finite(position)) {
        log::warn("input: press of pointer {} at a position that is not a number ignored", id);
        return;
    }
    enqueue(PointerEvent::Phase::Down, id, position);
}

void Input::pointerMove(int id, glm::vec2 position) {
    if (validId(id) && finite(position)) enqueue(PointerEvent::Phase::Move, id, position);
}

void Input::pointerUp(int id, glm::vec2 position) {
    if (validId(id) && finite(position)) enqueue(PointerEvent::Phase::Up, id, position);
}

void Input::windowFocusLost() { focusLostPending_ = true; }

void Input::setScreenSize(glm::vec2 pixels) {
    // NaN fails the comparisons; infinity passes them and is stopped by finite().
    if (pixels.x > 0.0f && pixels.y > 0.0f && finite(pixels)) screenSize_ = pixels;
}

bool Input::pressed(int id) const { return validId(id) && pointers_[slot(id)].pressed; }

glm::vec2 Input::position(int id) const { return validId(id) ? pointers_[slot(id)].position : mousePosition_; }

void Input::enqueue(PointerEvent::Phase phase, int id, glm::vec2 position) { queue_.push_back({phase, id, position}); }

void Input::input() {
    // The swap leaves queue_ empty for what handlers inject, so the loop's vector never grows
    // under it, and both buffers keep their capacity.
    applying_.swap(queue_);
    for (const PointerEvent& e : applying_) apply(e);
    applying_.clear();
    if (focusLostPending_) {
        // Cleared before raising, so a notice given by a handler stays pending for the next step.
        focusLostPending_ = false;
        focusLost.raise();
    }
}

void Input::apply(const PointerEvent& e) {
    Pointer& p = pointers_[slot(e.id)];
    const bool isFinger = e.id != kMouse;
    switch (e.phase) {
        case PointerEvent::Phase::Down:
            if (p.pressed) apply({PointerEvent::Phase::Up, e.id, p.position});
            // With fingers 0 and 1 down, lifting 0 leaves no primary; finger 2 then finds 1 still
            // pressed and does not take the role. This finger's own slot is not pressed yet, so it
            // cannot block itself.
            if (isFinger && primaryFinger_ == kNoFinger) {
                bool anotherDown = false;
                for (int f = 0; f < kMaxFingers; ++f) anotherDown = anotherDown || pointers_[slot(f)].pressed;
                if (!anotherDown) primaryFinger_ = e.id;
            }
            p.pressed = true;
            break;
        case PointerEvent::Phase::Move:
        case PointerEvent::Phase::Up:
            // This holds for the mouse too: moves while it is not pressed are dropped, so
            // mousePosition_ does not follow them.
            if (!p.pressed) return;
            if (e.phase == PointerEvent::Phase::Up) p.pressed = false;
            break;
    }
    p.position = e.position;
    if (!isFinger || e.id == primaryFinger_) mousePosition_ = e.position;
    // Given up only after the position update, so the place of the lift still reaches
    // mousePosition_.
    if (e.phase == PointerEvent::Phase::Up && e.id == primaryFinger_) primaryFinger_ = kNoFinger;
    pointerEvents.raise(e);
}

}  // namespace engine
