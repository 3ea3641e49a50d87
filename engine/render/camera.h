#pragma once
// Camera: a perspective view from its object, looking along the object's forward (+Z) with its
// up (+Y) up. Moving the object moves the view (the follow camera does just that). It also
// projects world points to screen pixels, which the UI uses to pin bars over 3D points.

#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/frustum.h"
#include "engine/render/render_component.h"

namespace engine {

class Camera final : public RenderComponent {
public:
    float fieldOfView = 60.0f;  // vertical, in degrees
    float nearClip = 0.3f;
    float farClip = 500.0f;
    glm::vec4 backgroundColor{0.18f, 0.2f, 0.24f, 1.0f};

    // The render world's (the framebuffer's) size; the default window's without a world.
    glm::ivec2 pixelSize() const;

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    // x, y in pixels from the bottom-left corner of the screen; z, the distance in front of
    // the camera in world units (negative behind it, where x and y mean nothing).
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;

    // Whether any of the sphere at `centre` of `radius` lies in the view. The view is taken
    // once a frame, at the first ask: culling need not follow the camera within a frame.
    bool sees(const glm::vec3& centre, float radius) const;

    // The camera that draws: the render world's main camera, or null.
    static Camera* main();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    mutable Frustum frustum_;
    mutable std::uint64_t planesFrame_ = UINT64_MAX;
};

}  // namespace engine
