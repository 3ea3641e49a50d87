#pragma once
// DamageText: the number that rises from a hit fighter and fades: red on a squad member,
// yellow on an enemy. Copies come from one pool of 50 under the DamageTextPanel, made with the
// first number of a level from the "DamageText" template and refilled when all are in flight;
// each shows for 0.3 s, fades within a third of a second more and goes back to the pool. The
// panel moves every live number in one pass a frame: a crowd's hits keep hundreds in flight.

#include <cstdint>
#include <memory>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/toolkit/pool_prefab.h"

namespace engine {
class Label;
class RectTransform;
class Time;
}  // namespace engine

class DamageText : public engine::Component {
public:
    static constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr glm::vec4 kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    static constexpr const char* kTemplate = "DamageText";

    // Registers the number's template under kTemplate: a label on one line, big enough to
    // read over a crowd, and this component on its root.
    static void RegisterTemplate();

    // Shows `text` in `color` where the main camera sees the world point `pos`, drifting up
    // 2 per cent of its height and up to 5 per cent of its width sideways over half a second.
    // Nothing shows while the player has turned numbers off (DamageTextPanel::numbersShown).
    static void Activate(const glm::vec3& pos, std::string_view text, glm::vec4 color);
    // The T of a free pooled copy, the pool made first when there is none; nullptr without a
    // panel or a template to make it from.
    template <class T>
    static T* GetFromPool() {
        engine::SceneObject* copy = freeCopy();
        return copy ? copy->getComponent<T>() : nullptr;
    }

    engine::Label* label() const { return tMP_Text; }

    // One frame of the drift and the fade, from the frame after the number was shown on, as a
    // routine begun then would run them; false once the number is back in the pool or was
    // handed back by someone else. DamageTextPanel runs it for each live number.
    bool Advance(const engine::Time& time);

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    static engine::SceneObject* freeCopy();
    void placeDrift(float f);

    inline static std::unique_ptr<PoolPrefab> poolPrefab;
    engine::RectTransform* rectT = nullptr;
    engine::Label* tMP_Text = nullptr;

    glm::vec4 color_{};
    glm::vec2 driftFrom_{}, driftTo_{};
    float drift_ = 0.0f;  // progress, 0 to 1
    bool drifting_ = false;
    double fadeAt_ = 0.0;  // game time the fade begins
    std::uint64_t shownIn_ = 0;  // frame
    bool live_ = false;  // in the panel's list
};
