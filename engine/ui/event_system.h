#pragma once
// Event system: turns the input's pointer events into notices for UI elements, per pointer.
//
// A press goes to the topmost element under it: the last-drawn enabled raycast-target graphic
// whose rectangle holds the point (across canvases, the highest sorting order first), and from
// there to the nearest object at or above it that has an enabled PointerHandler (every such
// handler on that object hears it). A raycast target with no handler above it still takes
// the press, so a panel's backdrop shields what lies behind it. From then on that pointer
// belongs to the pressed element: it alone gets the pointer's drag notices and its release,
// wherever the pointer goes, even off the window.
//
// Per pointer:  down -> [begin drag, once the pointer has moved dragThreshold pixels from
// where it went down] -> drag per move -> up -> click (when released over the pressed
// element, dragged or not) -> end drag (when a drag began).
//
// A pressed element that is destroyed or disabled meanwhile simply hears nothing more; a
// press outside the window hits nothing.
//
// It listens to one input from construction to destruction, so it must go before the input.

#include <array>

#include <glm/vec2.hpp>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class EventSystem {
public:
    explicit EventSystem(Input& input);
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;
    ~EventSystem();

    float dragThreshold = 10.0f;  // pixels

    // The object of the topmost raycast target under a screen pixel, or nullptr.
    SceneObject* raycast(glm::vec2 pixel) const;
    // The object whose handlers hear a press on `hit` (see above), or nullptr.
    static SceneObject* handlerFor(SceneObject* hit);

private:
    struct Press {
        bool down = false;
        bool dragging = false;
        Ref<SceneObject> target;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastPosition{0.0f};
    };
    using Notice = void (PointerHandler::*)(const PointerEventData&);

    void onPointer(const Input::PointerEvent& e);
    void release(Press& p, int id, glm::vec2 position);
    static void deliver(const Ref<SceneObject>& target, Notice notice, const PointerEventData& data);

    Input& input_;
    std::array<Press, Input::kMaxFingers + 1> presses_;
};

}  // namespace engine
