#pragma once
// Body: makes its object move by a set velocity in each fixed step (position += velocity ×
// step); no gravity, no forces. The colliders of the object and of its children belong to it:
// they get trigger contacts with colliders of other bodies or of none, and solid ones are
// pushed out of other solids by moving this body's object.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace engine {

class Physics;

class Body final : public Component {
public:
    ~Body() override;

    const glm::vec3& velocity() const { return velocity_; }
    // A velocity that is not finite is refused with a log line; the body keeps the old one.
    void setVelocity(const glm::vec3& velocity);
    // How far, in the last fixed step, the solids in its way pushed it back against the way it
    // went since the step before (by its velocity or by being placed): zero when nothing stood
    // in its way. A mover held back can wait its turn instead of pressing on, so a crowd queues
    // instead of squeezing together.
    float heldBack() const { return heldBack_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class Physics;

    // What the parting of solids works on is the world's, by slot (Physics::Parting).
    glm::vec3 velocity_{0.0f};
    glm::vec3 stepMove_{0.0f};      // how far the last fixed step carried it
    glm::vec3 settled_{0.0f};         // where the last step left it
    float heldBack_ = 0.0f;
    glm::vec3 pushedBy_{0.0f};        // how far the parting of the last step moved it
    Physics* world_ = nullptr;
    std::uint32_t slot_ = 0;
    bool badMoveLogged_ = false;
};

}  // namespace engine
