#pragma once
// World anchor: keeps a UI element over a point of the 3D scene (a health bar over a fighter).
// Each late frame, after everything has moved, it projects the target's position plus an
// offset through its canvas's worldToScreen and moves the element's pivot there: at once, or
// gliding by followRate (the share of the remaining distance closed per second, all of it
// once followRate x dt reaches 1). Without a target, or a canvas that can project it, it
// leaves the element where it is.

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {

class WorldAnchor : public Component {
public:
    Ref<SceneObject> target;
    glm::vec3 worldOffset{0.0f};
    float followRate = 0.0f;  // 0: snap to the point every frame

protected:
    void onLateUpdate() override;
};

}  // namespace engine
