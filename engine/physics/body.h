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
    // The part of `step` (a move the caller is about to make) that keeps its upright solid
    // out of other bodies' where the last fixed step left them: cut short, or slid along them,
    // or none of it (see GroundPlan). Out of a world, or with no upright solid, all of it.
    glm::vec3 clearStep(const glm::vec3& step) const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class Physics;

    // What the parting of solids works on is the world's, by slot (Physics::Parting).
    glm::vec3 velocity_{0.0f};
    glm::vec3 stepMove_{0.0f};      // how far the last fixed step carried it
    glm::vec3 pushedBy_{0.0f};        // how far the parting of the last step moved it
    Physics* world_ = nullptr;
    std::uint32_t slot_ = 0;
    bool badMoveLogged_ = false;
};

}  // namespace engine
