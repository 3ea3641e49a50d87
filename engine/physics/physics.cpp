#include "engine/physics/physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"

namespace engine {

namespace {

Physics* currentWorld = nullptr;

// Colliders enabled or changed since the last step are searched one by one; past this many, a
// query rebuilds the grid first.
constexpr std::size_t kRecentBeforeRebuild = 64;
// Passes of parting overlapping solids per step, and how far pushes adding up may move a body
// in one step.
constexpr int kPartingPasses = 2;
constexpr float kLongestPush = 0.5f;
// Closer than this, two solids are taken as sitting on one point.
constexpr float kSamePoint = 1e-6f;

// A step walks thousands of colliders and bodies, each a pointer or two away from its object
// and transform: it waits on memory more than it computes. So what lies a few places ahead is
// asked for early, the component first, then (once that has arrived) its object.
constexpr std::size_t kAhead = 8;

void prefetchComponent(const Component* c) {
    if (c) __builtin_prefetch(c);
}
void prefetchObject(const Component* c) {
    if (!c) return;
    const Transform& t = c->object().transform();
    __builtin_prefetch(&c->object());
    __builtin_prefetch(&t);
    __builtin_prefetch(reinterpret_cast<const char*>(&t) + 64);
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Aabb boundsOf(const CapsuleShape& s) {
    // Widened a hair: a pair the exact test finds touching must never fall in two cells
    // because a bound was rounded the other way.
#if defined(__SSE2__)
    // The three axes at once, each lane worked out as the lines below work out one axis
    // (operands in their order, so equal values give the same one).
    const __m128 a = _mm_setr_ps(s.a.x, s.a.y, s.a.z, 0.0f);
    const __m128 b = _mm_setr_ps(s.b.x, s.b.y, s.b.z, 0.0f);
    const __m128 r = _mm_set1_ps(s.radius);
    const __m128 lo = _mm_sub_ps(_mm_min_ps(b, a), r);
    const __m128 hi = _mm_add_ps(_mm_max_ps(b, a), r);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 largest = _mm_max_ps(_mm_and_ps(hi, magnitude), _mm_and_ps(lo, magnitude));
    const __m128 pad = _mm_mul_ps(_mm_set1_ps(1e-5f), _mm_add_ps(_mm_set1_ps(1.0f), largest));
    alignas(16) float low[4], high[4];
    _mm_store_ps(low, _mm_sub_ps(lo, pad));
    _mm_store_ps(high, _mm_add_ps(hi, pad));
    return {{low[0], low[1], low[2]}, {high[0], high[1], high[2]}};
#else
    const glm::vec3 lo = glm::min(s.a, s.b) - s.radius;
    const glm::vec3 hi = glm::max(s.a, s.b) + s.radius;
    const glm::vec3 pad = 1e-5f * (1.0f + glm::max(glm::abs(lo), glm::abs(hi)));
    return {lo - pad, hi + pad};
#endif
}

// Two solids on one point have no line between them: they part along a level direction that
// depends only on who they are, so the result is the same on every run.
glm::vec3 partingDirection(std::uint64_t lowId, std::uint64_t highId) {
    std::uint64_t h = lowId * 0x9E3779B97F4A7C15ull ^ (highId + 0x632BE59BD9B4E019ull);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    const float angle = static_cast<float>(h >> 40) * (2.0f * std::numbers::pi_v<float> / 16777216.0f);
    return {math::cos(angle), 0.0f, math::sin(angle)};
}

}  // namespace

Physics::Physics(float cellSize) : grid_(std::isfinite(cellSize) && cellSize > 0.0f ? cellSize : kDefaultCellSize) {
    if (!(std::isfinite(cellSize) && cellSize > 0.0f))
        log::warn("Physics: cell size {} is not a positive number; using {}", cellSize, kDefaultCellSize);
    std::fill(std::begin(touches_), std::end(touches_), Layers::kAll);
    assert(!currentWorld && "one physics world at a time");
    currentWorld = this;
}

Physics::~Physics() {
    for (Proxy& p : proxies_)
        if (p.collider) p.collider->world_ = nullptr;
    for (Body* b : bodies_)
        if (b) b->world_ = nullptr;
    if (currentWorld == this) currentWorld = nullptr;
}

Physics* Physics::current() { return currentWorld; }

void Physics::setLayersTouch(int a, int b, bool touch) {
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) {
        log::warn("Physics: cannot say whether layers {} and {} touch: layers are 0..{}", a, b, Layers::kCount - 1);
        return;
    }
    const auto set = [touch](std::uint32_t& mask, int layer) {
        if (touch) mask |= 1u << layer;
        else mask &= ~(1u << layer);
    };
    set(touches_[a], b);
    set(touches_[b], a);
    // Every collider's layer filter is worked out again at the next step, the kept ones' too.
    for (const KeptStill& k : kept_) keptAt_[k.slot] = 0;
    kept_.clear();
    grid_.dropAll();
}

bool Physics::layersTouch(int a, int b) const {
    return a >= 0 && a < Layers::kCount && Layers::inMask(b, touches_[a]);
}

std::size_t Physics::contactCount() const { return contacts_.size() - endedContacts_; }

// ---- membership ----

void Physics::add(Collider& c) {
    std::uint32_t slot;
    if (freeProxies_.empty()) {
        slot = static_cast<std::uint32_t>(proxies_.size());
        proxies_.emplace_back();
        keptAt_.push_back(0);
    } else {
        slot = freeProxies_.back();
        freeProxies_.pop_back();
    }
    Proxy& p = proxies_[slot];
    p = Proxy{};
    p.collider = &c;
    p.id = c.id();
    c.world_ = this;
    c.proxy_ = slot;
    touch(c);
}

void Physics::touch(Collider& c) {
    Proxy& p = proxies_[c.proxy_];
    dropKept(c.proxy_);
    p.stale = true;
    p.framed = false;
    if (p.inRecent) return;
    p.inRecent = true;
    recent_.push_back(c.proxy_);
    retire(c.proxy_);
}

void Physics::retire(std::uint32_t slot) {
    // A slot made since the grid was built has no entries in it.
    if (slot < retired_.size()) retired_[slot] = 1;
}

void Physics::keep(std::uint32_t slot, const Proxy& p) {
    kept_.push_back({slot, &p.collider->transform(), p.collider->transform().worldStamp()});
    keptAt_[slot] = static_cast<std::uint32_t>(kept_.size());
}

void Physics::dropKept(std::uint32_t slot) {
    const std::uint32_t at = keptAt_[slot];
    if (at == 0) return;
    grid_.drop(slot);
    kept_[at - 1] = kept_.back();
    keptAt_[kept_[at - 1].slot] = at;
    kept_.pop_back();
    keptAt_[slot] = 0;
}

void Physics::dropMovedKept() {
    for (std::size_t i = 0; i < kept_.size();) {
        if (i + kAhead < kept_.size()) __builtin_prefetch(kept_[i + kAhead].transform);
        const KeptStill& k = kept_[i];
        if (k.transform->worldUnchangedSince(k.stamp)) ++i;
        else dropKept(k.slot);  // the last one takes its place
    }
}

void Physics::remove(Collider& c, bool notify) {
    const std::uint32_t slot = c.proxy_;
    dropKept(slot);
    const Proxy& p = proxies_[slot];
    for (std::uint32_t i = p.firstContact; i < p.firstContact + p.contactCount; ++i) {
        Contact& k = contacts_[contactLinks_[i]];
        if (k.ended) continue;  // the other side left first
        k.ended = true;
        ++endedContacts_;
        // A contact whose enter has not gone out yet ends unheard, so every exit has its enter.
        if (notify && k.announced) notices_.push_back({k.lowId, k.highId, k.low, k.high, false});
    }
    // A slot still listed as recent stays so, for whoever takes it next.
    const bool inRecent = proxies_[slot].inRecent;
    proxies_[slot] = Proxy{};
    proxies_[slot].inRecent = inRecent;
    freeProxies_.push_back(slot);
    retire(slot);
    c.world_ = nullptr;
    if (notify) dispatch();
}

void Physics::add(Body& b) {
    std::uint32_t slot;
    if (freeBodies_.empty()) {
        slot = static_cast<std::uint32_t>(bodies_.size());
        bodies_.push_back(&b);
        parting_.emplace_back();
    } else {
        slot = freeBodies_.back();
        freeBodies_.pop_back();
        bodies_[slot] = &b;
    }
    b.world_ = this;
    b.slot_ = slot;
    parting_[slot] = Parting{};
    b.stepMove_ = glm::vec3(0.0f);
    forgetBodiesBelow(b.object());
}

void Physics::remove(Body& b, bool objectIntact) {
    bodies_[b.slot_] = nullptr;
    freeBodies_.push_back(b.slot_);
    b.world_ = nullptr;
    // From a destructor the object's children may be gone already: forget every cached body.
    if (objectIntact) {
        forgetBodiesBelow(b.object());
    } else {
        for (Proxy& p : proxies_) p.chainLength = 0;
    }
}

void Physics::forgetBodiesBelow(SceneObject& o) {
    for (const auto& comp : o.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->world_ == this) {
            proxies_[c->proxy_].chainLength = 0;
            dropKept(c->proxy_);  // it may have a body now
        }
    for (SceneObject* child : o.children()) forgetBodiesBelow(*child);
}

// ---- the step ----

void Physics::physicsStep(float dt) {
    integrate(dt);
    rebuildGrid(true);
    findPairs();
    pushApart();
    fileGroundPlan();
    mergeContacts();
    dispatch();
}

void Physics::integrate(float dt) {
    const std::size_t n = bodies_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n) prefetchComponent(bodies_[i + 2 * kAhead]);
        if (i + kAhead < n) prefetchObject(bodies_[i + kAhead]);
        Body* b = bodies_[i];
        if (!b) continue;
        b->stepMove_ = glm::vec3(0.0f);
        Transform& t = b->transform();
        const glm::vec3 from = t.position();
        if (b->velocity_ != glm::vec3(0.0f) && !b->object().isDestroyed()) {
            const glm::vec3 move = b->velocity_ * dt;
            const glm::vec3 to = from + move;
            if (finite(to)) {
                b->badMoveLogged_ = false;
                t.setPosition(to);
                b->stepMove_ = move;
            } else if (!b->badMoveLogged_) {
                log::warn("Physics: body of '{}' cannot move from ({}, {}, {}) by ({}, {}, {}): the result is not a "
                          "finite number; it stays",
                          b->object().name(), from.x, from.y, from.z, move.x, move.y, move.z);
                b->badMoveLogged_ = true;
            }
        }
    }
}

void Physics::refresh(Proxy& p) {
    Collider& c = *p.collider;
    p.stale = false;
    if (c.object().isDestroyed()) {
        p.outside = true;
        return;
    }
    p.body = findBody(p);
    const CapsuleShape s = worldShape(p);
    if (!isFinite(s)) {
        if (!p.badLogged)
            log::warn("Physics: collider of '{}' has a position or size that is not a finite number; it is left out "
                      "until it has one",
                      c.object().name());
        p.badLogged = true;
        p.outside = true;
        return;
    }
    p.badLogged = false;
    p.outside = false;
    p.trigger = c.isTrigger();
    const int layer = c.object().layer();
    p.filter = layer >= 0 && layer < Layers::kCount ? SpatialGrid::Filter{1u << layer, touches_[layer]}
                                                    : SpatialGrid::Filter{0, 0};
    p.shape = s;
    p.reach = s;
    if (p.body && p.trigger && s.a == s.b) {
        const glm::vec3 move = p.body->stepMove_;
        if (glm::dot(move, move) > s.radius * s.radius) p.reach.a = s.a - move;
    }
    p.bounds = boundsOf(p.reach);
}

CapsuleShape Physics::worldShape(Proxy& p) {
    const Collider& c = *p.collider;
    const Transform& t = c.transform();
    const bool root = !c.object().parent();
    constexpr glm::vec3 kUp(0.0f, 1.0f, 0.0f);
    if (p.framed && root && t.localScale() == p.frameScale &&
        (t.localRotation() == p.frameTurn || (p.spinsFree && t.localRotation() * kUp == p.frameUp)))
        return p.frame.at(t.localPosition());
    glm::vec3 position;
    p.framed = c.worldFrame(p.frame, position);
    if (!p.framed) return c.worldShape();  // not finite: the collider's own word for that
    // Under a parent the frame would hang on the parent's turn too: worked out afresh each time.
    p.framed = root;
    p.spinsFree = c.spinsFree();
    p.frameTurn = t.localRotation();
    p.frameUp = p.frameTurn * kUp;
    p.frameScale = t.localScale();
    return p.frame.at(position);
}

Body* Physics::findBody(Proxy& p) {
    // On the collider's own object (a fighter's body and hit volume, nearly every collider of a
    // crowd) the chain is that object alone, which stays itself: nothing to look at.
    if (p.chainLength == 1 && p.body) return p.body;
    SceneObject* const start = &p.collider->object();
    if (p.chainLength > 0) {
        const SceneObject* o = start;
        std::uint8_t i = 0;
        for (; i < p.chainLength && o && o->id() == p.chain[i]; ++i) o = o->parent();
        // Unchanged up to the body, or (with no body) up to a root that still has no parent.
        if (i == p.chainLength && (p.body || !o)) return p.body;
    }
    p.body = nullptr;
    p.bodySlot = kNoBody;
    std::uint8_t length = 0;
    bool fits = true;
    for (SceneObject* o = start; o && !p.body; o = o->parent()) {
        if (length < std::size(p.chain)) p.chain[length++] = o->id();
        else fits = false;
        for (const auto& comp : o->components()) {
            auto* b = dynamic_cast<Body*>(comp.get());
            if (b && b->world_ == this) {
                p.body = b;
                p.bodySlot = b->slot_;
                break;
            }
        }
    }
    p.chainLength = fits ? length : 0;
    return p.body;
}

void Physics::rebuildGrid(bool refreshFirst) {
    // What is kept in the grid stays as it is, unless its object moved since it was refreshed.
    if (refreshFirst) dropMovedKept();
    grid_.clear();
    const std::size_t n = proxies_.size();
    for (std::uint32_t slot = 0; slot < n; ++slot) {
        if (keptAt_[slot] != 0) continue;
        Proxy& p = proxies_[slot];
        if (refreshFirst) {
            // Each proxy refreshed and entered while it is at hand, instead of in a pass of its own.
            if (slot + 2 * kAhead < n && keptAt_[slot + 2 * kAhead] == 0)
                prefetchComponent(proxies_[slot + 2 * kAhead].collider);
            if (slot + kAhead < n && keptAt_[slot + kAhead] == 0) prefetchObject(proxies_[slot + kAhead].collider);
            if (p.collider) refresh(p);
        }
        if (p.collider && !p.outside) {
            const SpatialGrid::Item item{p.reach, p.trigger, slot, p.id, p.collider, p.body, p.bodySlot};
            // Only just refreshed is it kept: a rebuild for a query enters proxies as the last
            // step left them, which the next step may find changed.
            if (refreshFirst && !p.body && grid_.keep(slot, p.bounds, p.filter, item)) keep(slot, p);
            else grid_.insert(p.bounds, p.filter, item);
        }
    }
    grid_.build();
    if (refreshFirst) pushedSinceRefresh_ = 0.0f;
    retired_.assign(proxies_.size(), 0);
    for (std::uint32_t slot : recent_) proxies_[slot].inRecent = false;
    recent_.clear();
}

void Physics::findPairs() {
    found_.clear();
    solids_.clear();
    // The grid was built just now from every proxy in the world, so it alone holds them all.
    grid_.forEachPair([&](const SpatialGrid::Item& a, const SpatialGrid::Item& b) {
        if (a.body == b.body) return;  // one body, or none at all
        if (!a.trigger && !b.trigger) {
            // Two solids, at least one with a body: parted below, once every overlap is known.
            const float reach = a.shape.radius + b.shape.radius;
            glm::vec3 onA, onB;
            if (closestPoints(a.shape.a, a.shape.b, b.shape.a, b.shape.b, onA, onB) < reach * reach)
                solids_.push_back({a.bodySlot, b.bodySlot, a.shape, b.shape, std::min(a.id, b.id),
                                   std::max(a.id, b.id), a.id > b.id, upright(a.shape.a, a.shape.b) && upright(b.shape.a, b.shape.b)});
            return;
        }
        if (!overlaps(a.shape, b.shape)) return;
        if (a.id < b.id) found_.push_back({a.id, b.id, a.collider, b.collider, false});
        else found_.push_back({b.id, a.id, b.collider, a.collider, false});
    });
    std::sort(found_.begin(), found_.end(), [](const Contact& x, const Contact& y) {
        return x.lowId != y.lowId ? x.lowId < y.lowId : x.highId < y.highId;
    });
    partSolids();
}

void Physics::partSolids() {
    // Each pass parts every overlapping pair where the passes before left it, so a crowd
    // pressing on from behind squeezes the ones in front less: with one pass a pressed crowd
    // of hundreds overlaps by about a third of a body, with two by a seventh. (Thousands
    // pressing on would still squeeze together: walkers look where they step instead, see
    // Body::clearStep.)
    for (int pass = 0; pass < kPartingPasses; ++pass) {
        for (const SolidPair& pair : solids_) {
            Parting* const a = pair.a != kNoBody ? &parting_[pair.a] : nullptr;
            Parting* const b = pair.b != kNoBody ? &parting_[pair.b] : nullptr;
            const glm::vec3 byA = a ? a->correction : glm::vec3(0.0f);
            const glm::vec3 byB = b ? b->correction : glm::vec3(0.0f);
            glm::vec3 between;  // from the closest point on b to that on a
            float d2;
            const float lowA = std::min(pair.shapeA.a.y, pair.shapeA.b.y) + byA.y;
            const float highA = std::max(pair.shapeA.a.y, pair.shapeA.b.y) + byA.y;
            const float lowB = std::min(pair.shapeB.a.y, pair.shapeB.b.y) + byB.y;
            const float highB = std::max(pair.shapeB.a.y, pair.shapeB.b.y) + byB.y;
            if (pair.upright && std::max(lowA, lowB) <= std::min(highA, highB)) {
                // Two fighters standing side by side, nearly every pair of a crowd: their closest
                // points sit level with each other, so the line between them is level and only
                // the ground plane needs working out (the same numbers closestPoints() gives).
                between = {(pair.shapeA.a.x + byA.x) - (pair.shapeB.a.x + byB.x), 0.0f,
                           (pair.shapeA.a.z + byA.z) - (pair.shapeB.a.z + byB.z)};
                d2 = between.x * between.x + between.z * between.z;
            } else {
                glm::vec3 onA, onB;
                d2 = closestPoints(pair.shapeA.a + byA, pair.shapeA.b + byA, pair.shapeB.a + byB, pair.shapeB.b + byB,
                                   onA, onB);
                between = onA - onB;
            }
            const float reach = pair.shapeA.radius + pair.shapeB.radius;
            if (d2 >= reach * reach) continue;
            const float d = std::sqrt(d2);
            glm::vec3 n;  // from b towards a
            if (d > kSamePoint) {
                n = between / d;
            } else {
                n = partingDirection(pair.lowId, pair.highId);
                if (pair.flipped) n = -n;
            }
            const float push = (a && b ? 0.5f : 1.0f) * (reach - d);
            if (a) a->take(n * push, push);
            if (b) b->take(-n * push, push);
        }
    }
}

void Physics::pushApart() {
    bool moved = false;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Body* b = bodies_[i];
        if (!b) continue;
        Parting& parting = parting_[i];
        b->pushedBy_ = glm::vec3(0.0f);
        if (parting.correction == glm::vec3(0.0f)) continue;
        // A crowd packed tight spreads over a few steps instead of scattering in one: a step
        // moves a body no farther than its deepest overlap, or than half a unit when pushes from
        // behind add up.
        glm::vec3 by = parting.correction;
        const float longest = std::max(parting.largest, kLongestPush);
        const float length = glm::length(by);
        if (length > longest) by *= longest / length;
        parting.correction = glm::vec3(0.0f);
        parting.largest = 0.0f;
        Transform& t = b->transform();
        const glm::vec3 to = t.position() + by;
        if (!finite(to)) continue;
        t.setPosition(to);
        b->pushedBy_ = by;
        pushedSinceRefresh_ = std::max(pushedSinceRefresh_, std::max({std::abs(by.x), std::abs(by.y), std::abs(by.z)}));
        moved = true;
    }
    if (!moved) return;
    // A push moves a body's object by a world translation, and with it every shape the body
    // carries: the shapes move by the same, without being worked out again from their objects.
    // Their boxes stay as the step's refresh found them, in the grid and here: a query looks
    // that much farther around and tests the shapes where the push left them (see query()).
    for (Proxy& p : proxies_) {
        if (!p.collider || p.outside || !p.body) continue;
        const glm::vec3 by = p.body->pushedBy_;
        if (by == glm::vec3(0.0f)) continue;
        p.shape.a += by;
        p.shape.b += by;
        p.reach.a += by;
        p.reach.b += by;
    }
}

void Physics::fileGroundPlan() {
    groundPlan_.clear();
    for (const Proxy& p : proxies_)
        if (p.collider && !p.outside && !p.trigger && p.body && p.bodySlot != kNoBody && upright(p.shape.a, p.shape.b))
            groundPlan_.add({{p.shape.a.x, p.shape.a.z}, p.shape.radius, p.bodySlot, p.filter.category, p.filter.pairsWith});
    groundPlan_.build();
}

glm::vec3 Physics::clearStep(const Body& b, const glm::vec3& step) {
    return groundPlan_.clearStep(b.slot_, b.transform().position(), step);
}

void Physics::mergeContacts() {
    merged_.clear();
    auto before = [](const Contact& x, const Contact& y) {
        return x.lowId != y.lowId ? x.lowId < y.lowId : x.highId < y.highId;
    };
    auto lost = [&](const Contact& k) {
        // A destroyed object's contacts last until its destroy steps take its colliders out.
        if (k.low->object().isDestroyed() || k.high->object().isDestroyed()) merged_.push_back(k);
        else notices_.push_back({k.lowId, k.highId, k.low, k.high, false});
    };
    std::size_t i = 0, j = 0;
    while (i < contacts_.size() || j < found_.size()) {
        // An ended contact found again is a new one: it is heard entering again.
        if (i < contacts_.size() && contacts_[i].ended) {
            ++i;
            continue;
        }
        if (j == found_.size() || (i < contacts_.size() && before(contacts_[i], found_[j]))) {
            lost(contacts_[i++]);
        } else if (i == contacts_.size() || before(found_[j], contacts_[i])) {
            merged_.push_back(found_[j++]);
        } else {
            merged_.push_back(contacts_[i++]);
            ++j;
        }
    }
    contacts_.swap(merged_);
    endedContacts_ = 0;
    linkContacts();
    for (const Contact& k : contacts_)
        if (!k.announced) notices_.push_back({k.lowId, k.highId, k.low, k.high, true});
}

void Physics::linkContacts() {
    // A counting sort by proxy: going through contacts_ in order keeps each list in pair order.
    for (Proxy& p : proxies_) p.contactCount = 0;
    for (const Contact& k : contacts_) {
        ++proxies_[k.low->proxy_].contactCount;
        ++proxies_[k.high->proxy_].contactCount;
    }
    std::uint32_t first = 0;
    for (Proxy& p : proxies_) {
        p.firstContact = first;
        first += p.contactCount;
        p.contactCount = 0;
    }
    // Grown with the contact table, not on its own, so a new high of contacts costs one growth.
    if (contactLinks_.capacity() < 2 * contacts_.capacity()) contactLinks_.reserve(2 * contacts_.capacity());
    contactLinks_.resize(first);
    for (std::uint32_t i = 0; i < contacts_.size(); ++i) {
        for (Collider* c : {contacts_[i].low, contacts_[i].high}) {
            Proxy& p = proxies_[c->proxy_];
            contactLinks_[p.firstContact + p.contactCount++] = i;
        }
    }
}

// ---- notices ----

void Physics::dispatch() {
    if (dispatching_) return;  // the loop below is running and will get to them
    dispatching_ = true;
    for (std::size_t i = 0; i < notices_.size(); ++i) {
        const Notice n = notices_[i];
        if (n.enter) {
            Contact* k = findContact(n.lowId, n.highId);
            if (!k) continue;  // one of the two left before its turn
            k->announced = true;
        }
        deliver(*n.low, *n.high, n.enter);
        deliver(*n.high, *n.low, n.enter);
    }
    notices_.clear();
    dispatching_ = false;
}

void Physics::deliver(Collider& self, Collider& other, bool enter) {
    auto tell = [&](SceneObject& o) {
        const auto& list = o.components();
        // Components added by a notice hear from the next one on.
        const std::size_t n = list.size();
        for (std::size_t i = 0; i < n && i < list.size(); ++i) {
            Component* c = list[i].get();
            if (!c->live_ || !c->isActiveAndEnabled()) continue;
            if (enter) c->onTriggerEnter(other);
            else c->onTriggerExit(other);
        }
    };
    SceneObject& own = self.object();
    tell(own);
    if (Body* b = self.attachedBody(); b && &b->object() != &own) tell(b->object());
}

Physics::Contact* Physics::findContact(std::uint64_t lowId, std::uint64_t highId) {
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), std::pair(lowId, highId),
                               [](const Contact& k, const std::pair<std::uint64_t, std::uint64_t>& key) {
                                   return k.lowId != key.first ? k.lowId < key.first : k.highId < key.second;
                               });
    return it != contacts_.end() && it->lowId == lowId && it->highId == highId && !it->ended ? &*it : nullptr;
}

// ---- queries ----

std::size_t Physics::query(const glm::vec3& centre, float radius, std::uint32_t layerMask, bool includeTriggers) {
    const int bad = !finite(centre) ? 0 : !std::isfinite(radius) ? 1 : radius < 0.0f ? 2 : -1;
    if (bad >= 0) {
        // Whoever asks with a broken number asks again every step: each fault is said the first
        // time, then at each tenfold count, so the log holds a handful of lines however long it
        // goes on.
        static constexpr const char* kFault[] = {"its centre is not a finite point",
                                                 "its radius is not a finite number", "its radius is negative"};
        Refusals& r = refusedQueries_[bad];
        if (++r.count == r.nextSaid) {
            r.nextSaid *= 10;
            log::warn("Physics: overlap sphere at ({}, {}, {}) with radius {} refused: {}{}", centre.x, centre.y,
                      centre.z, radius, kFault[bad],
                      r.count == 1 ? std::string() : fmt::format(" ({} refused so far)", r.count));
        }
        return 0;
    }
    for (std::uint32_t slot : recent_)
        if (Proxy& p = proxies_[slot]; p.collider && p.stale) refresh(p);
    if (recent_.size() > kRecentBeforeRebuild) rebuildGrid();
    // The boxes stand where the step's refresh found them; pushes since then moved some by up to
    // pushedSinceRefresh_ along each axis (a hair more for rounding), so they are asked that
    // much farther around, and the shapes are tested where they are now.
    const float pad = pushedSinceRefresh_ > 0.0f ? pushedSinceRefresh_ * 1.001f + 1e-4f : 0.0f;
    const float reach = radius + pad;
    const Aabb around{centre - reach, centre + reach};
    // Every collider the grid offers is written down and counted only when it passes, without
    // a branch: which of them do is a coin toss. The list is sorted by id afterwards.
    const std::size_t room = grid_.capacity() + recent_.size() + 1;
    if (hits_.size() < room) hits_.resize(room);
    Hit* const hits = hits_.data();
    std::size_t n = 0;
    // The grid offers what its boxes meet, and the world's shapes are tested as they are now;
    // recent proxies are looked at one by one.
    grid_.query(around, layerMask, [&](const SpatialGrid::Item& e) {
        const bool touches = overlapsSphere(proxies_[e.slot].shape, centre, radius);
        const bool wanted = (includeTriggers | !e.trigger) & (retired_[e.slot] == 0);
        hits[n] = {e.id, e.collider};
        n += wanted & touches;
    });
    for (std::uint32_t slot : recent_) {
        const Proxy& p = proxies_[slot];
        if (!p.collider || p.outside || (p.filter.category & layerMask) == 0 || (!includeTriggers && p.trigger) ||
            !SpatialGrid::meet(p.bounds, around) || !overlapsSphere(p.shape, centre, radius))
            continue;
        hits[n++] = {p.id, p.collider};
    }
    // Insertion: the grid gives a few runs in order already, and there are few of them.
    for (std::size_t i = 1; i < n; ++i) {
        const Hit h = hits[i];
        std::size_t at = i;
        for (; at > 0 && hits[at - 1].id > h.id; --at) hits[at] = hits[at - 1];
        hits[at] = h;
    }
    return n;
}

std::vector<Collider*> Physics::overlapSphere(const glm::vec3& centre, float radius, std::uint32_t layerMask,
                                              bool includeTriggers) {
    if (!currentWorld) return {};
    const std::size_t n = currentWorld->query(centre, radius, layerMask, includeTriggers);
    std::vector<Collider*> found(n);
    for (std::size_t i = 0; i < n; ++i) found[i] = currentWorld->hits_[i].collider;
    return found;
}

std::size_t Physics::overlapSphere(const glm::vec3& centre, float radius, std::uint32_t layerMask,
                                   bool includeTriggers, std::span<Collider*> out) {
    if (!currentWorld) return 0;
    const std::size_t n = currentWorld->query(centre, radius, layerMask, includeTriggers);
    for (std::size_t i = 0; i < std::min(n, out.size()); ++i) out[i] = currentWorld->hits_[i].collider;
    return n;
}

}  // namespace engine
