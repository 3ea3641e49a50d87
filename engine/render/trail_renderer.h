#pragma once
// TrailRenderer: a ribbon behind a moving object (bullets, dashes). It keeps the object's
// recent positions in a fixed ring of points, each dropped once it is `time` seconds old; the
// renderer draws every trail as a camera-facing strip that thins and fades towards its tail,
// all trails in one draw. Switching the object off forgets the trail, so a pooled bullet fired
// again does not streak across the arena from where it last was.

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/render_component.h"

namespace engine {

class TrailRenderer final : public RenderComponent {
public:
    static constexpr int kCapacity = 32;  // points kept; the oldest go first when it is full

    float time = 0.25f;               // seconds a point lasts
    float width = 0.15f;              // at the head
    float minVertexDistance = 0.1f;   // the object moves this far before a new point is kept
    glm::vec4 color{1.0f, 0.9f, 0.55f, 0.8f};  // at the head; the tail is transparent

    TrailRenderer() = default;

    void clear() { count_ = 0; }
    // Kept points, oldest first (the object's current position comes after them).
    int pointCount() const { return count_; }
    glm::vec3 point(int i) const { return points_[(head_ + kCapacity - count_ + i) % kCapacity].position; }
    // The fraction of its lifetime a kept point has used, in [0, 1].
    float pointAge(int i) const;

protected:
    void onEnable() override;
    void onDisable() override;
    void onLateUpdate() override;

private:
    struct Point {
        glm::vec3 position;
        double born;
    };
    Point points_[kCapacity]{};
    int head_ = 0;  // where the next point goes
    int count_ = 0;
};

}  // namespace engine
