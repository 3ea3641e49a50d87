#pragma once
// Input sink: where the platform's event pump hands the pointers it sees, and the notice that
// the player has turned away from the game (the window lost focus, was minimised, or the app
// went to the background). Positions are in drawable pixels (the framebuffer's, so high-DPI
// screens give more of them) with the origin at the bottom-left, the same space as the
// camera's screen points: a finger and a projected 3D point compare directly.

#include <glm/vec2.hpp>

namespace engine {

class InputSink {
public:
    // The mouse's left button; fingers get 0, 1, ... (the lowest id free when they touch).
    static constexpr int kMouse = -1;

    virtual ~InputSink() = default;
    virtual void pointerDown(int id, glm::vec2 position) = 0;
    // Only for pointers that are down: a hovering mouse reports nothing.
    virtual void pointerMove(int id, glm::vec2 position) = 0;
    virtual void pointerUp(int id, glm::vec2 position) = 0;
    // Once per turning away; a window that never had focus never loses it.
    virtual void windowFocusLost() = 0;
};

}  // namespace engine
