#include "engine/render/camera.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/math.h"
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
    // glm::perspective's matrix with the tangent taken through the portable maths: what a camera
    // sees decides which fighters take their pose, and a pose places a muzzle.
    const float tanHalf = math::tan(glm::radians(fieldOfView) * 0.5f);
    glm::mat4 m(0.0f);
    m[0][0] = 1.0f / (aspect * tanHalf);
    m[1][1] = 1.0f / tanHalf;
    m[2][2] = -(farClip + nearClip) / (farClip - nearClip);
    m[2][3] = -1.0f;
    m[3][2] = -(2.0f * farClip * nearClip) / (farClip - nearClip);
    return m;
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

bool Camera::sees(const glm::vec3& centre, float radius) const {
    const std::uint64_t frame = Engine::get().time().frameCount();
    if (planesFrame_ != frame) {
        planesFrame_ = frame;
        frustum_ = Frustum(projectionMatrix() * viewMatrix());
    }
    return frustum_.sees(centre, radius);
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
