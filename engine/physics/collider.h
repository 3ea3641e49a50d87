#pragma once
// Collider: a volume of a scene object that the physics world sees. A solid collider pushes
// other solids out of itself when a body is involved; a trigger only reports who enters and
// leaves it (see physics.h for who hears about it and when). Its layer and tag are those of
// its object. The local centre and size follow the object's world position, rotation and scale.

#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/physics/capsule_shape.h"

namespace engine {

class Body;
class Physics;

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);

    const glm::vec3& centre() const { return centre_; }
    void setCentre(const glm::vec3& centre);
    float radius() const { return radius_; }
    // A negative or non-finite radius is refused with a log line.
    void setRadius(float radius);

    // The volume in world space where the transform puts it now.
    CapsuleShape worldShape() const;
    // The same in two parts: what the transform's turn and scale give, and where it puts the
    // object (the matrix's last column). False, leaving both as they were, when the matrix has
    // a number that is not finite.
    bool worldFrame(ShapeFrame& frame, glm::vec3& position) const;

    // The nearest enabled Body on this object or one of its parents; null when there is none.
    Body* attachedBody() const;

    // The component of this collider's object that the collider stands for (a fighter for its
    // hit volume), set by that component as the kind T that finders will ask for: whoever finds
    // the collider in a query reaches it without searching the object's components or asking
    // the type system, which a search through a crowd would do hundreds of times. Null until
    // set, and null when asked for as any kind other than the one it was set as.
    template <class T>
    void setOwner(T* owner) {
        owner_ = owner;
        ownerKind_ = &kOwnerKind<T>;
    }
    template <class T>
    T* ownerAs() const {
        return ownerKind_ == &kOwnerKind<T> ? static_cast<T*>(owner_) : nullptr;
    }

protected:
    void onEnable() override;
    void onDisable() override;
    // The world keeps the layer, the trigger flag and whether the object lives beside the shape,
    // so a query tests them without looking at the object: each change is passed on at once.
    void onLayerChanged() override { changed(); }
    void onMarkedDestroyed() override { changed(); }
    virtual ShapeFrame frameIn(const glm::mat4& localToWorld) const = 0;
    // Whether a spin of the object about its own up axis leaves the world shape as it is: so it
    // does when the centre sits on that axis (and a capsule stands along it). A fighter's
    // volumes do, so a fighter turning to face its target keeps the frame of its shape.
    virtual bool spinsFree() const { return centre_.x == 0.0f && centre_.z == 0.0f; }

    // The centre's two parts of a ShapeFrame: m × (centre, 1) is turned + (lifted + m[3]),
    // added in the order the matrix product adds them, so the shape comes out the same.
    glm::vec3 centreTurned(const glm::mat4& m) const { return glm::vec3(m[0] * centre_.x + m[1] * centre_.y); }
    glm::vec3 centreLifted(const glm::mat4& m) const { return glm::vec3(m[2] * centre_.z); }

    // Refuses (with one log line naming the object) a size that is negative or not finite.
    bool acceptSize(const char* what, float value) const;
    // Tells the world that what it keeps of this collider changed, so queries before the next
    // step see it.
    void changed();

private:
    friend class Physics;

    // One address per kind of owner: what ownerAs compares.
    template <class T>
    static constexpr char kOwnerKind = 0;

    glm::vec3 centre_{0.0f};
    float radius_ = 0.5f;
    bool trigger_ = false;
    Physics* world_ = nullptr;
    std::uint32_t proxy_ = 0;  // this collider's entry in world_
    Component* owner_ = nullptr;  // on the same object, so gone with this collider
    const char* ownerKind_ = nullptr;
};

}  // namespace engine
