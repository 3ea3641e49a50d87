#pragma once
// CapsuleCollider: a capsule of `height` end to end (caps included) and `radius`, standing
// along one local axis through `centre`; Y by default, the way a fighter stands. The height
// scales with the object's scale along that axis, the radius with the larger of the other two.
// A height below twice the radius makes it a sphere.

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    enum class Axis { X, Y, Z };

    float height() const { return height_; }
    // A negative or non-finite height is refused with a log line.
    void setHeight(float height);
    Axis axis() const { return axis_; }
    void setAxis(Axis axis);

protected:
    ShapeFrame frameIn(const glm::mat4& localToWorld) const override;
    bool spinsFree() const override { return axis_ == Axis::Y && Collider::spinsFree(); }

private:
    float height_ = 2.0f;
    Axis axis_ = Axis::Y;
};

}  // namespace engine
