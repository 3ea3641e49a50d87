#pragma once
// Physics: the world of colliders and bodies. Whoever sets up the world (the program, a test)
// owns one Physics and registers it with Engine::addSystem; the engine then steps it in every
// fixed step, after onFixedUpdate. Colliders and bodies join the world that is current when
// they become enabled and active; with no world they do nothing.
//
// A fixed step, in this order:
//   1. bodies move: position += velocity × step;
//   2. trigger contacts are found where that left everything (below);
//   3. solids push apart: two overlapping solid colliders of which at least one belongs to a
//      body are moved apart along the line between their closest points (only bodies move;
//      half each when both do). The overlaps are parted in a few passes, each from where the
//      one before left them, so a crowd pressed from behind stays apart. Position correction
//      only: no bounce, no forces. A push that brings a trigger into touch shows in the next
//      step. Where that left the bodies' upright solids is filed in the ground plan, for
//      walkers that would rather step round or wait than press on (Body::clearStep);
//   4. the changes of trigger contacts are reported.
//
// Trigger contacts. Two colliders are in contact while they overlap (touching counts), at
// least one of them is a trigger, at least one belongs to a body, and they do not belong to
// the same body, and their objects' layers touch (below). A collider belongs to the nearest
// enabled Body on its object or a parent. Two solids never report anything. A trigger sphere
// whose body moved farther than its radius in the step touches everything along its path, so
// a fast bullet cannot skip over a fighter between two steps; it enters in that step and
// leaves in the next.
//
// Notices. When a contact begins, onTriggerEnter(other) goes to each active and enabled
// component of the collider's own object, then of its body's object when that is another one
// (so a radar sphere on a child object reports to the components of its fighter); then the
// same for the other collider. When a contact ends, onTriggerExit the same way.
//   Order: in each step, all exits, then all enters, each in order of the pair (the pair's
//   older collider, then its younger, by id: ids follow creation order); within a pair the
//   older collider's side first. The same scene and inputs give the same notices.
//   Leaving: disabling a collider or deactivating its object (or a parent) ends its contacts at
//   once; the exits are delivered before setEnabled / setActive returns, to whoever is still
//   active and enabled (for a deactivated object that is the other side only). When that
//   happens inside a notice, these exits follow the notices already queued, and a contact of
//   the leaver whose enter was still queued ends unheard on both sides: a bullet that switches
//   itself off at its first hit is never heard of by a second fighter it touched in that step.
//   Every collider keeps the list of its own contacts, so switching it off (a bullet at each
//   hit, a fighter at each death) costs what it touches, not what the whole world touches.
//   A destroyed object's colliders drop out of queries and new contacts at once; their
//   contacts end, with exits to the other side, when the destroy steps run at the end of the
//   frame. A pair that loses the body it needed (the body disabled) ends in the next step.
//
// Layers that touch. The world keeps which pairs of layers can touch; at first every layer
// touches every layer. Colliders on layers that do not touch neither report contacts nor push
// each other apart, and such pairs are turned away by the broad phase before any shape is
// looked at, so a crowd of bullets costs nothing among itself. A change counts from the next
// step (contacts it forbids end there, with exits). An object on a layer outside 0..31
// touches nothing. Queries do not use this table: they filter by their own layer masks.
//
// Queries see colliders where they stood after the last fixed step, except that one enabled or
// given a new centre or size since then is seen where it is at the query. A new layer or
// trigger flag counts at once. They skip disabled and destroyed colliders and return the rest
// in order of collider id.
//
// Bad input: a velocity, position or size that is not finite is refused with one log line
// naming the object; such a collider stays out of the world until its numbers are good again.
// An overlap sphere that is not finite finds nothing; as its asker asks again every step, each
// fault is said the first time and then at every tenfold count of it (10, 100, ...).

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/engine.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/ground_plan.h"
#include "engine/physics/layers.h"
#include "engine/physics/spatial_grid.h"

namespace engine {

class Body;
class Collider;
class SceneObject;
class Transform;

class Physics final : public System {
public:
    // Cells of the broad phase: about the size of the larger colliders and queries.
    static constexpr float kDefaultCellSize = 6.0f;

    explicit Physics(float cellSize = kDefaultCellSize);
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;
    ~Physics() override;

    // The world colliders join; null when there is none.
    static Physics* current();

    void physicsStep(float dt) override;

    // Lets colliders on layers `a` and `b` touch, or not (both ways; a == b is the layer with
    // itself). A layer outside 0..31 is refused with a log line.
    void setLayersTouch(int a, int b, bool touch);
    bool layersTouch(int a, int b) const;

    // Trigger contacts as the last step left them, less those ended since.
    std::size_t contactCount() const;

    // Colliders on `layerMask` overlapping the sphere, triggers only if `includeTriggers`, in
    // order of collider id. Nothing when there is no world or the sphere is not finite.
    static std::vector<Collider*> overlapSphere(const glm::vec3& centre, float radius,
                                                std::uint32_t layerMask = Layers::kAll, bool includeTriggers = true);
    // The same without allocating: writes the first out.size() of them into `out` and returns
    // how many there are (more than out.size() when the buffer was too small).
    static std::size_t overlapSphere(const glm::vec3& centre, float radius, std::uint32_t layerMask,
                                     bool includeTriggers, std::span<Collider*> out);

private:
    friend class Collider;
    friend class Body;

    static constexpr std::uint32_t kNoBody = UINT32_MAX;

    // The world's view of one collider.
    struct Proxy {
        Collider* collider = nullptr;  // null: a free slot
        std::uint64_t id = 0;
        CapsuleShape shape;            // where the last refresh found it, moved by pushes since
        CapsuleShape reach;            // shape, or the path it swept in this step
        Aabb bounds;                   // of reach at the last refresh, slightly widened
        SpatialGrid::Filter filter;    // its layer and the layers that layer touches
        Body* body = nullptr;
        std::uint32_t bodySlot = kNoBody;  // body's slot in bodies_, found with it
        // Ids of the objects from the collider's up to the body's (or the root): the body
        // found is still right while this chain is unchanged and no body came or went in it.
        std::uint64_t chain[4] = {};
        std::uint8_t chainLength = 0;  // 0: look the body up again
        bool trigger = false;
        bool outside = false;          // destroyed, or numbers not finite: not in the world
        bool stale = false;            // enabled or changed since its last refresh
        // The frame of its shape as the last refresh found it, for a collider on a root object,
        // with the turn and scale it was found for: while these stay, the shape is the frame
        // carried to where the object stands. For a collider that spins free, a turn that keeps
        // the object's up axis where it was keeps the frame too.
        bool framed = false;
        bool spinsFree = false;
        ShapeFrame frame;
        glm::quat frameTurn{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 frameUp{0.0f, 1.0f, 0.0f};
        glm::vec3 frameScale{1.0f};
        bool inRecent = false;         // listed in recent_, so searches take it from there
        bool badLogged = false;
        // Its contacts: contactLinks_[firstContact .. firstContact + contactCount) index
        // contacts_, in pair order: switching it off walks these and nothing else.
        std::uint32_t firstContact = 0;
        std::uint32_t contactCount = 0;
    };
    struct Contact {
        std::uint64_t lowId, highId;  // lowId < highId
        Collider* low;
        Collider* high;
        bool announced;               // its enter notice has gone out
        // One side left: the contact is over but keeps its place (so the lists of the other
        // side stay right) until the next step drops it. Its colliders may be gone.
        bool ended = false;
    };
    struct Notice {
        std::uint64_t lowId, highId;
        Collider* low;
        Collider* high;
        bool enter;
    };

    void add(Collider& c);
    void remove(Collider& c, bool notify);
    void touch(Collider& c);  // its centre or size changed
    void add(Body& b);
    void remove(Body& b, bool objectIntact);
    void forgetBodiesBelow(SceneObject& o);

    void integrate(float dt);
    void refresh(Proxy& p);
    Body* findBody(Proxy& p);
    CapsuleShape worldShape(Proxy& p);  // the collider's, from its frame while that still holds
    void rebuildGrid(bool refreshFirst = false);  // refreshing every proxy first, in a step
    void findPairs();   // trigger contacts into found_, and pushes for overlapping solids
    void partSolids();  // the pushes that part overlapping solids, pass after pass
    void pushApart();   // moves the pushed bodies
    void fileGroundPlan();
    glm::vec3 clearStep(const Body& b, const glm::vec3& step);
    void mergeContacts();
    void linkContacts();  // every proxy's list of its contacts, after contacts_ changed
    void dispatch();
    void deliver(Collider& self, Collider& other, bool enter);
    Contact* findContact(std::uint64_t lowId, std::uint64_t highId);

    // Marks the grid's entries of `slot` as out of date: searches take the proxy from recent_.
    void retire(std::uint32_t slot);
    // A collider without a body is kept in the grid from the step that refreshed it for as long
    // as nothing about it changes: these take it out again (at the next build) when something
    // does, so that the next step refreshes it.
    void keep(std::uint32_t slot, const Proxy& p);
    void dropKept(std::uint32_t slot);
    void dropMovedKept();  // those whose objects (or a parent) moved, turned or were scaled
    std::size_t query(const glm::vec3& centre, float radius, std::uint32_t layerMask, bool includeTriggers);

    SpatialGrid grid_;
    GroundPlan groundPlan_;
    std::uint32_t touches_[Layers::kCount];  // per layer, the mask of the layers it touches
    std::vector<Proxy> proxies_;
    std::vector<std::uint32_t> freeProxies_;
    std::vector<std::uint32_t> recent_;  // proxies enabled or changed since the grid was built
    // The colliders kept in the grid, with the stamp of their objects' world matrices when they
    // were refreshed; and per proxy slot its place in that list plus one, or 0 when not kept.
    struct KeptStill {
        std::uint32_t slot;
        const Transform* transform;
        std::uint64_t stamp;
    };
    std::vector<KeptStill> kept_;
    std::vector<std::uint32_t> keptAt_;
    std::vector<Body*> bodies_;          // null: a free slot
    std::vector<std::uint32_t> freeBodies_;
    // What the parting of solids works on, per body slot, side by side: a crowd's thousands of
    // pairs a step read and write a few lines of these instead of a body each.
    struct Parting {
        glm::vec3 correction{0.0f};  // how far the parting moves it this step
        float largest = 0.0f;        // its largest single push of the step
        void take(const glm::vec3& by, float push) {
            correction += by;
            largest = std::max(largest, push);
        }
    };
    std::vector<Parting> parting_;
    std::vector<Contact> contacts_;      // sorted by (lowId, highId)
    std::vector<std::uint32_t> contactLinks_;
    std::size_t endedContacts_ = 0;
    std::vector<Contact> found_;
    // The overlapping solids of this step, as they stood when found.
    struct SolidPair {
        std::uint32_t a, b;  // body slots, or kNoBody
        CapsuleShape shapeA, shapeB;
        std::uint64_t lowId, highId;
        bool flipped;  // a is the younger of the two
        bool upright;  // both segments stand straight up (or are points)
    };
    std::vector<SolidPair> solids_;
    std::vector<Contact> merged_;
    std::vector<Notice> notices_;
    // Per proxy slot, 1 when the grid's entries of that slot are out of date (the collider
    // left, or is listed in recent_): one byte each, so a search checks it without a miss.
    std::vector<std::uint8_t> retired_;
    struct Hit {
        std::uint64_t id;
        Collider* collider;
    };
    // How far, along any one axis, pushes have moved a collider since the step's refresh worked
    // out every box (the grid's, and each proxy's bounds).
    float pushedSinceRefresh_ = 0.0f;
    std::vector<Hit> hits_;  // the last query's colliders first, in order of id (query() says how many)
    bool dispatching_ = false;
    // Overlap spheres refused, per fault (centre, radius not finite, radius negative), and the
    // count at which that is said next.
    struct Refusals {
        std::uint64_t count = 0;
        std::uint64_t nextSaid = 1;
    };
    Refusals refusedQueries_[3];
};

}  // namespace engine
