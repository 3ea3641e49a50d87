#pragma once
// Input: the mouse and the fingers as pointers in screen pixels (origin at the bottom-left, y
// up, the platform's and the camera's screen space). The platform's event pump, the tests and
// the autoplay bot all feed it through the same three calls; what arrives between frames is
// applied in arrival order at the next frame's input step, so an injected press goes through
// exactly the path a finger's does. So does the notice that the window lost focus (a game
// pauses on it), applied after the pointers of the same step.
//
// The primary touch (the finger that went down while no other finger was down, as phones and
// browsers define it) is also reported as the mouse position. A finger that goes down second
// never becomes primary, so the mouse position does not jump to it when the first one lifts.
//
// Input that cannot be trusted is dropped rather than stored: a move or up of a pointer that
// is not down, an id outside the mouse and the supported fingers, a position that is not a
// number. A down of a pointer that is already down first releases it (its up was lost), so
// every listener sees down and up strictly alternate per pointer. Positions outside the
// window are kept: a drag may leave the window and come back.

#include <array>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/platform/input_sink.h"

namespace engine {

class Input final : public System, public InputSink {
public:
    static constexpr int kMaxFingers = 10;  // finger ids 0 .. kMaxFingers - 1

    struct PointerEvent {
        enum class Phase { Down, Move, Up };
        Phase phase;
        int id;
        glm::vec2 position;
    };

    // Adds itself to the engine's systems (and leaves them when destroyed, so it must go before
    // the engine does). Add the platform's event pump first, so that what it pumps is applied
    // in the same frame. One input exists at a time.
    explicit Input(Engine& engine, glm::vec2 screenSize = {1080.0f, 1920.0f});
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input() override;

    // The live input, or nullptr when there is none (a run without input sees no pointers).
    static Input* current();

    void pointerDown(int id, glm::vec2 position) override;
    void pointerMove(int id, glm::vec2 position) override;
    void pointerUp(int id, glm::vec2 position) override;
    void windowFocusLost() override;

    // The window in pixels; sizes that are not positive numbers are ignored.
    void setScreenSize(glm::vec2 pixels);
    glm::vec2 screenSize() const { return screenSize_; }

    // The mouse, or the primary touch while it is down (its last place after it lifts).
    glm::vec2 mousePosition() const { return mousePosition_; }
    // Whether the pointer is down now, and where it was last seen (down or not).
    bool pressed(int id) const;
    glm::vec2 position(int id) const;

    // Raised at the input step for each applied event, in arrival order. Handlers may inject
    // more input; it is applied at the next frame's input step.
    Event<const PointerEvent&> pointerEvents;
    // Raised at the input step after the window lost focus (however many times it was told).
    Event<> focusLost;

    void input() override;

private:
    struct Pointer {
        glm::vec2 position{0.0f};
        bool pressed = false;
    };
    static bool validId(int id) { return id >= kMouse && id < kMaxFingers; }
    static std::size_t slot(int id) { return static_cast<std::size_t>(id - kMouse); }
    void enqueue(PointerEvent::Phase phase, int id, glm::vec2 position);
    void apply(const PointerEvent& e);

    Engine& engine_;
    glm::vec2 screenSize_;
    glm::vec2 mousePosition_{0.0f};
    static constexpr int kNoFinger = -2;
    int primaryFinger_ = kNoFinger;
    std::array<Pointer, kMaxFingers + 1> pointers_{};
    std::vector<PointerEvent> queue_;
    std::vector<PointerEvent> applying_;
    bool focusLostPending_ = false;
};

}  // namespace engine
