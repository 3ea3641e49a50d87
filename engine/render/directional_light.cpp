/*
 * Keeps the light in the current render world's list while enabled; its direction is read from the
 * object's transform at each call.
 */
#include "engine/render/directional_light.h"

#include "engine/core/scene_object.h"
#include "engine/render/render_world.h"

namespace engine {

glm::vec3 DirectionalLight::direction() const { return transform().forward(); }

void DirectionalLight::onEnable() {
    if (RenderWorld* w = RenderWorld::current()) w->lights_.add(*this, *w);
}

void DirectionalLight::onDisable() {
    if (world()) world()->lights_.remove(*this);
}

}  // namespace engine
