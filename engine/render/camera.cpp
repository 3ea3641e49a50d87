#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/render/render_world.h"

namespace engine {

glm::ivec2 Camera::pixelSize() const { return world() ? world()->screenSize() : glm::ivec2(540, 960); }

glm::mat4 Camera::viewMatrix() const {
    // The object looks along +Z; GL's eye space looks along -Z, hence the flip. The object's
    // scale is no part of a view, so it is built from position and rotation alone.
    const Transform& t = transform();
    const glm::mat4 eyeToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(eyeToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    const glm::ivec2 size = pixelSize();
    const float aspect = size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f;
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 eye = viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * eye;
    const float depth = -eye.z;
    if (clip.w == 0.0f) return {0.0f, 0.0f, depth};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec2 size(pixelSize());
    return {(ndc.x * 0.5f + 0.5f) * size.x, (ndc.y * 0.5f + 0.5f) * size.y, depth};
}

Camera* Camera::main() {
    const RenderWorld* w = RenderWorld::current();
    return w ? w->mainCamera() : nullptr;
}

void Camera::onEnable() {
    if (RenderWorld* w = RenderWorld::current()) w->cameras_.add(*this, *w);
}

void Camera::onDisable() {
    if (world()) world()->cameras_.remove(*this);
}

}  // namespace engine
