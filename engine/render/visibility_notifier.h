#pragma once
// VisibilityNotifier: tells the components of its object when the cameras start and stop
// seeing it, through Component::onBecameVisible and onBecameInvisible. Something that need
// only work while it is seen (a pickup's spin) listens instead of asking the camera itself in
// every step.
//
// What is seen is a sphere: `centre` in the object's local space, `radius` scaled by the
// object's largest world scale, which the author makes enclose the object's renderers. It is
// seen while any enabled camera of the render world sees it (Camera::sees); with no camera,
// nothing is.
//
// When. The render world looks once a frame, in its render step (RenderWorld::render), after
// the late frame step, so it judges the frame that is about to be drawn. A notifier takes part
// while it is enabled and active in a render world; its first look after it joins sends the
// notice of what it finds, either one, and after that a notice goes out only when the answer
// changes. Leaving (disabled, deactivated, destroyed) sends nothing: the next join starts
// afresh. Notices go to the active and enabled components of the notifier's own object, in the
// order they were added; the notifier is one of them and ignores them.
//
// Cost: the world keeps its notifiers in an unordered list (joining and leaving are O(1)), and
// a look is one sphere test per notifier and camera, with no allocation and no search.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/render/render_component.h"

namespace engine {

class VisibilityNotifier final : public RenderComponent {
public:
    glm::vec3 centre{0.0f};
    float radius = 0.5f;

    VisibilityNotifier() = default;
    VisibilityNotifier(glm::vec3 centre, float radius) : centre(centre), radius(radius) {}

    // Whether the last look found it seen; false before its first look.
    bool isVisible() const { return state_ == State::Seen; }

    // The sphere in world space where the transform puts it now.
    glm::vec3 worldCentre() const;
    float worldRadius() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderWorld;
    enum class State : std::uint8_t { Unknown, Seen, Unseen };

    // The render world's look: sends the notice when `seen` is news.
    void look(bool seen);

    State state_ = State::Unknown;
};

}  // namespace engine
