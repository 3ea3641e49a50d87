#pragma once
// Position, rotation and scale of a scene object relative to its parent. The world matrix is
// cached and rebuilt only after a change of this transform or of one of its parents. A change
// marks only this transform: a child finds out when it is read, by the parent's count of
// rebuilds. So moving a fighter costs the same whatever hangs below it (a rig of a dozen bones
// nobody looks at this frame), and reading a world matrix walks up to the root, never down.

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        dirty_ = true;
    }
    void setLocalRotation(const glm::quat& r) {
        localRotation_ = r;
        dirty_ = true;
    }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        dirty_ = true;
    }

    // Inline (defined with SceneObject) for a root, whose world place is its local one.
    inline glm::vec3 position() const;
    inline glm::quat rotation() const;
    inline void setPosition(const glm::vec3& p);  // inline as position() is
    inline void setRotation(const glm::quat& r);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    const glm::mat4& localToWorld() const;
    // For a reader that keeps what it worked out from the world matrix (a collider's shape): the
    // matrix brought up to date and a stamp of it, and whether the matrix is still the one that
    // stamp was taken of, which tells without building it (a change of this transform or of a
    // parent's since reads as a change, even one that put the same values back).
    std::uint64_t worldStamp() const;
    bool worldUnchangedSince(std::uint64_t stamp) const;

    SceneObject& object() const { return owner_; }

private:
    friend class SceneObject;

    bool worldStale() const;  // localToWorld() would rebuild the matrix
    glm::vec3 positionUnderParent() const;
    glm::quat rotationUnderParent() const;
    void setPositionUnderParent(const glm::vec3& p);
    void setRotationUnderParent(const glm::quat& r);

    // A change writes the local values and the mark beside them: one cache line, for the
    // dozen bones of every rig posed each frame.
    SceneObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable bool dirty_ = true;                 // a local value changed, or a new parent came
    mutable std::uint64_t rebuilds_ = 0;        // times world_ was rebuilt
    mutable std::uint64_t parentRebuilds_ = 0;  // the parent's count when world_ was last rebuilt
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::mat4 world_{1.0f};
};

// The rotation whose forward (+Z) looks along `forward`, with `up` as close to up as it can be.
// A zero `forward` gives the identity.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

}  // namespace engine
