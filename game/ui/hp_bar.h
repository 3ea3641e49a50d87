#pragma once
// HPBar: a fighter's floating health bar. It glides after its fighter on screen (closing ten
// times its remaining distance per second), shows the hit-point ratio in its fill, and goes a
// second after the fighter dies, when the body disappears too.

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
class RectTransform;
class WorldAnchor;
}  // namespace engine
class Agent;

class HPBar : public engine::Component {
public:
    static constexpr const char* kTemplate = "HPBar";
    // Registers the bar's template under kTemplate: a dark frame with its fill, kept a little
    // above a soldier's head.
    static void RegisterTemplate();

    engine::Image* fillImage = nullptr;  // authored: its fill amount shows the ratio
    bool continuesTrack = false;         // given by the panel; nothing reads it

    // Follows `agent`, in `color`, at `scale`; a bigger bar rides higher by the same factor.
    void Prepare(Agent* agent, glm::vec4 color, bool continuesTrack, float scale);

    void onHpRatioChanged(float ratio);
    void onDie();

    Agent* agent() const { return agent_.get(); }

private:
    engine::Ref<Agent> agent_;
    engine::RectTransform* recT = nullptr;
    engine::WorldAnchor* anchor_ = nullptr;
};
