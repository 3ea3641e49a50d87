#pragma once
// DirectionalLight: the scene's one light, shining along its object's forward. Without one the
// renderer lights the scene from above and a little behind the camera.

#include <glm/vec3.hpp>

#include "engine/render/render_component.h"

namespace engine {

class DirectionalLight final : public RenderComponent {
public:
    glm::vec3 color{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;
    glm::vec3 ambient{0.38f, 0.4f, 0.46f};  // light from everywhere, so shaded sides are not black

    // The way the light travels (unit length).
    glm::vec3 direction() const;

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
