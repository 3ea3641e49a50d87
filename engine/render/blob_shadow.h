#pragma once
// BlobShadow: a soft dark disc on the ground (y = 0) under its object, which is all the shadow
// a top-down arena needs to seat characters on the floor. It fades as the object rises.

#include "engine/render/render_component.h"

namespace engine {

class BlobShadow final : public RenderComponent {
public:
    static constexpr float kFadeHeight = 4.0f;  // fully gone this high above the ground

    float radius = 0.6f;
    float opacity = 0.45f;

    BlobShadow() = default;
    BlobShadow(float radius, float opacity) : radius(radius), opacity(opacity) {}

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
