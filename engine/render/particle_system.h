#pragma once
// ParticleSystem: bursts of short-lived soft dots (muzzle flashes, impacts, explosions) from a
// fixed pool. Particles live in world space, so they stay where they were thrown when the
// emitter moves on; they age in game time in onUpdate, headless or not, and the renderer
// draws every system's particles as camera-facing quads in one instanced draw.
// An effect that plays by being switched on (a pooled impact taken out at the hit point, a
// level-up flash) sets burstOnEnable: each activation throws that many at once.

#include <span>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/render_component.h"

namespace engine {

struct ParticleSettings {
    int capacity = 64;       // alive at once; a burst that would pass it is cut short
    float lifetime = 0.4f;   // seconds
    float speed = 4.0f;      // starting speeds are drawn from half of this to all of it
    float spread = 180.0f;   // degrees off the object's forward; 180 throws every way
    float gravity = 0.0f;    // downward acceleration
    float startSize = 0.35f;  // radius
    float endSize = 0.0f;
    glm::vec4 startColor{1.0f, 0.85f, 0.4f, 1.0f};
    glm::vec4 endColor{1.0f, 0.3f, 0.1f, 0.0f};
    // Thrown from where the object stands every time the system is switched on (its object
    // activated, or the system enabled); 0 leaves every burst to emit().
    int burstOnEnable = 0;
};

class ParticleSystem final : public RenderComponent {
public:
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
    };

    ParticleSettings settings;

    ParticleSystem() = default;
    explicit ParticleSystem(const ParticleSettings& s) : settings(s) {}

    // Throws `count` particles from the object's position around its forward. Directions and
    // speeds come from the engine's random source. Nothing happens while the system is off.
    void emit(int count);
    void clear() { particles_.clear(); }

    std::span<const Particle> particles() const { return particles_; }
    // Radius and colour at a particle's age.
    float sizeOf(const Particle& p) const;
    glm::vec4 colorOf(const Particle& p) const;

protected:
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    std::vector<Particle> particles_;
};

}  // namespace engine
