#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_world.h"

namespace engine {

namespace {

// Two unit vectors perpendicular to `f` and to each other.
void basisAround(const glm::vec3& f, glm::vec3& u, glm::vec3& v) {
    u = glm::normalize(glm::cross(std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f));
    v = glm::cross(f, u);
}

}  // namespace

void ParticleSystem::emit(int count) {
    if (!isActiveAndEnabled() || count <= 0 || settings.capacity <= 0) return;
    const auto capacity = static_cast<std::size_t>(settings.capacity);
    if (particles_.capacity() < capacity) particles_.reserve(capacity);  // once, not per burst
    const glm::vec3 origin = transform().position();
    const glm::vec3 forward = transform().forward();
    glm::vec3 u, v;
    basisAround(forward, u, v);
    const float cosSpread = std::cos(glm::radians(std::clamp(settings.spread, 0.0f, 180.0f)));
    Random& random = Engine::get().random();
    for (int i = 0; i < count && particles_.size() < capacity; ++i) {
        // Uniform over the spherical cap: cos(angle) uniform between cos(spread) and 1.
        const float c = random.range(cosSpread, 1.0f);
        const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
        const float turn = random.range(0.0f, 2.0f * std::numbers::pi_v<float>);
        const glm::vec3 dir = forward * c + (u * std::cos(turn) + v * std::sin(turn)) * s;
        const float speed = settings.speed * random.range(0.5f, 1.0f);
        particles_.push_back({origin, dir * speed, 0.0f});
    }
}

float ParticleSystem::sizeOf(const Particle& p) const {
    const float t = settings.lifetime > 0.0f ? std::min(p.age / settings.lifetime, 1.0f) : 1.0f;
    return glm::mix(settings.startSize, settings.endSize, t);
}

glm::vec4 ParticleSystem::colorOf(const Particle& p) const {
    const float t = settings.lifetime > 0.0f ? std::min(p.age / settings.lifetime, 1.0f) : 1.0f;
    return glm::mix(settings.startColor, settings.endColor, t);
}

void ParticleSystem::onEnable() {
    if (RenderWorld* w = RenderWorld::current()) w->particles_.add(*this, *w);
    // Switching on is how a pooled effect plays: a copy taken out again bursts again. Whoever
    // switches it on has placed it first (a template copy is placed before it is switched on).
    emit(settings.burstOnEnable);
}

void ParticleSystem::onDisable() {
    // A pooled effect switched off and on again starts with no leftovers.
    particles_.clear();
    if (world()) world()->particles_.remove(*this);
}

void ParticleSystem::onUpdate() {
    const float dt = Engine::get().time().deltaTime();
    const glm::vec3 fall(0.0f, -settings.gravity * dt, 0.0f);
    std::size_t kept = 0;
    for (Particle p : particles_) {
        p.age += dt;
        if (p.age >= settings.lifetime) continue;
        p.velocity += fall;
        p.position += p.velocity * dt;
        particles_[kept++] = p;
    }
    particles_.resize(kept);
}

}  // namespace engine
