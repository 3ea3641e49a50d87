#include "engine/ui/icon_pictures.h"

#include <array>
#include <cmath>
#include <numbers>

#include "engine/ui/distance_shape.h"

namespace engine {

namespace {

using glm::vec2;
using namespace shape;

constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2.0f;

// A ring crossed by four ticks that stop short of the centre, and a dot there: a sight.
float crosshair(vec2 p) {
    float d = unite(ring(p, {0, 0}, 0.6f, 0.11f), circle(p, {0, 0}, 0.14f));
    for (int i = 0; i < 4; ++i) {
        const vec2 q = turned(p, kQuarterTurn * static_cast<float>(i));
        d = unite(d, capsule(q, {0.34f, 0}, {0.86f, 0}, 0.1f));
    }
    return d;
}

// Pellets flying up and apart from a short barrel, each trailing a streak that widens behind it.
float spread(vec2 p) {
    const vec2 muzzle{0.0f, -0.7f};
    const std::array<vec2, 4> streak{vec2(-0.025f, 0.5f), vec2(0.025f, 0.5f), vec2(0.1f, 1.2f), vec2(-0.1f, 1.2f)};
    float d = box(p, {0.0f, -0.78f}, {0.17f, 0.16f}, 0.05f);
    for (int i = -2; i <= 2; ++i) {
        const vec2 q = turned(p, 0.3f * static_cast<float>(i), muzzle) - muzzle;
        d = unite(d, unite(polygon(q, streak), circle(q, {0.0f, 1.3f}, 0.18f)));
    }
    return d;
}

// A ball with a neck at its upper right, a fuse curling out of it and a spark at the end; a
// glint cut out of the ball shows it round.
float bomb(vec2 p) {
    const vec2 centre{-0.14f, -0.16f};
    float d = circle(p, centre, 0.62f);
    d = unite(d, box(turned(p, -kQuarterTurn / 2.0f, {0.3f, 0.28f}), {0.3f, 0.28f}, {0.14f, 0.16f}, 0.03f));
    d = unite(d, capsule(p, {0.36f, 0.36f}, {0.46f, 0.56f}, 0.075f));
    d = unite(d, capsule(p, {0.46f, 0.56f}, {0.6f, 0.64f}, 0.075f));
    // A four-pointed spark.
    const vec2 spark{0.7f, 0.7f};
    const std::array<vec2, 8> star{spark + vec2(0.0f, 0.24f),  spark + vec2(0.06f, 0.06f),
                                   spark + vec2(0.24f, 0.0f),  spark + vec2(0.06f, -0.06f),
                                   spark + vec2(0.0f, -0.24f), spark + vec2(-0.06f, -0.06f),
                                   spark + vec2(-0.24f, 0.0f), spark + vec2(-0.06f, 0.06f)};
    d = unite(d, polygon(p, star));
    return cut(d, capsule(p, centre + vec2(-0.36f, 0.1f), centre + vec2(-0.2f, 0.34f), 0.07f));
}

// A broad blade pointing up and right, a cross-guard, a grip and a pommel.
float sword(vec2 p) {
    const vec2 q = turned(p, kQuarterTurn / 2.0f);  // drawn upright, shown turned a quarter to the right
    const std::array<vec2, 5> blade{vec2(-0.19f, -0.2f), vec2(0.19f, -0.2f), vec2(0.19f, 0.62f), vec2(0.0f, 0.92f),
                                    vec2(-0.19f, 0.62f)};
    float d = polygon(q, blade);
    d = unite(d, box(q, {0.0f, -0.27f}, {0.42f, 0.11f}, 0.05f));
    d = unite(d, box(q, {0.0f, -0.5f}, {0.1f, 0.2f}));
    return unite(d, circle(q, {0.0f, -0.74f}, 0.16f));
}

// A slanted bar coming down to a notch, then a spike to a point below.
float lightning(vec2 p) {
    const std::array<vec2, 7> bolt{vec2(-0.1f, 0.95f), vec2(0.5f, 0.95f),    vec2(0.12f, 0.15f), vec2(0.55f, 0.15f),
                                   vec2(-0.25f, -0.95f), vec2(-0.05f, -0.12f), vec2(-0.5f, -0.12f)};
    return polygon(p, bolt);
}

// A square on its corner with a disc on each upper side.
float heart(vec2 p) {
    constexpr float kHalfDiagonal = 0.66f;
    const vec2 middle{0.0f, -0.12f};
    const std::array<vec2, 4> square{middle + vec2(0, -kHalfDiagonal), middle + vec2(kHalfDiagonal, 0),
                                     middle + vec2(0, kHalfDiagonal), middle + vec2(-kHalfDiagonal, 0)};
    const float lobe = kHalfDiagonal * std::numbers::sqrt2_v<float> / 2.0f;
    const float half = kHalfDiagonal / 2.0f;
    const float lobes = unite(circle(p, middle + vec2(-half, half), lobe), circle(p, middle + vec2(half, half), lobe));
    return unite(polygon(p, square), lobes);
}

// Two thick chevrons pointing right: onward, fast.
float chevrons(vec2 p) {
    float d = INFINITY;
    for (const float x : {-0.42f, 0.16f}) {
        d = unite(d, capsule(p, {x, 0.56f}, {x + 0.44f, 0.0f}, 0.15f));
        d = unite(d, capsule(p, {x + 0.44f, 0.0f}, {x, -0.56f}, 0.15f));
    }
    return d;
}

// A dot with two arcs spreading up from it: how far something reaches.
float signal(vec2 p) {
    const vec2 source{0.0f, -0.6f};
    const vec2 q = p - source;
    // Within a right angle opening upwards.
    const float wedge = (std::abs(q.x) - q.y) * std::numbers::sqrt2_v<float> / 2.0f;
    const float arcs = unite(ring(p, source, 0.64f, 0.13f), ring(p, source, 1.16f, 0.13f));
    return unite(circle(p, source, 0.2f), intersect(arcs, wedge));
}

// Three cartridges standing side by side, each a case with a rim line and a rounded bullet.
float bullets(vec2 p) {
    float d = INFINITY;
    for (const float x : {-0.52f, 0.0f, 0.52f}) {
        const float round = capsule(p, {x, -0.6f}, {x, 0.5f}, 0.16f);
        d = unite(d, intersect(round, -0.76f - p.y));  // flat at the bottom
        d = unite(d, box(p, {x, -0.7f}, {0.16f, 0.08f}));
    }
    return cut(d, box(p, {0.0f, 0.02f}, {1.0f, 0.035f}));
}

// A stopwatch: a rim with a crown on top and two hands at ten past twelve.
float clock(vec2 p) {
    const vec2 centre{0.0f, -0.1f};
    const float hands = unite(capsule(p, centre, centre + vec2(0.0f, 0.42f), 0.11f),
                              capsule(p, centre, centre + vec2(0.36f, 0.0f), 0.11f));
    const float crown = unite(box(p, {0.0f, 0.72f}, {0.08f, 0.12f}), box(p, {0.0f, 0.86f}, {0.22f, 0.08f}, 0.03f));
    return unite(unite(ring(p, centre, 0.68f, 0.12f), hands), crown);
}

// A bullseye: a dot in two rings.
float target(vec2 p) {
    return unite(unite(ring(p, {0, 0}, 0.82f, 0.11f), ring(p, {0, 0}, 0.46f, 0.11f)), circle(p, {0, 0}, 0.17f));
}

// An arrow flying right: a head, a shaft and two feathers at the tail.
float arrow(vec2 p) {
    const std::array<vec2, 3> head{vec2(0.28f, 0.44f), vec2(0.94f, 0.0f), vec2(0.28f, -0.44f)};
    float d = unite(polygon(p, head), capsule(p, {-0.6f, 0.0f}, {0.4f, 0.0f}, 0.11f));
    for (const float side : {1.0f, -1.0f}) {
        const std::array<vec2, 4> feather{vec2(-0.92f, 0.4f * side), vec2(-0.7f, 0.4f * side), vec2(-0.42f, 0.0f),
                                          vec2(-0.64f, 0.0f)};
        d = unite(d, polygon(p, feather));
    }
    return d;
}

float star(vec2 p) {
    std::array<vec2, 10> corners{};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const float angle = kQuarterTurn + std::numbers::pi_v<float> * static_cast<float>(i) / 5.0f;
        const float radius = i % 2 == 0 ? 0.95f : 0.42f;
        corners[i] = vec2(std::cos(angle), std::sin(angle)) * radius + vec2(0.0f, -0.06f);
    }
    return polygon(p, corners);
}

float plus(vec2 p) { return unite(box(p, {0, 0}, {0.78f, 0.24f}, 0.06f), box(p, {0, 0}, {0.24f, 0.78f}, 0.06f)); }

// Two upright bars side by side: the pause button.
float pause(vec2 p) {
    return unite(box(p, {-0.34f, 0}, {0.19f, 0.66f}, 0.07f), box(p, {0.34f, 0}, {0.19f, 0.66f}, 0.07f));
}

float check(vec2 p) {
    const vec2 corner{-0.2f, -0.5f};
    return unite(capsule(p, {-0.66f, -0.02f}, corner, 0.16f), capsule(p, corner, {0.68f, 0.56f}, 0.16f));
}

constexpr std::array kIcons{
    SpritePicture{"Icon/Crosshair", crosshair}, SpritePicture{"Icon/Spread", spread},
    SpritePicture{"Icon/Bomb", bomb},           SpritePicture{"Icon/Sword", sword},
    SpritePicture{"Icon/Lightning", lightning}, SpritePicture{"Icon/Heart", heart},
    SpritePicture{"Icon/Chevrons", chevrons},   SpritePicture{"Icon/Signal", signal},
    SpritePicture{"Icon/Bullets", bullets},     SpritePicture{"Icon/Clock", clock},
    SpritePicture{"Icon/Target", target},       SpritePicture{"Icon/Arrow", arrow},
    SpritePicture{"Icon/Star", star},           SpritePicture{"Icon/Plus", plus},
    SpritePicture{"Icon/Check", check},         SpritePicture{"Icon/Pause", pause},
};

}  // namespace

std::span<const SpritePicture> iconPictures() { return kIcons; }

}  // namespace engine
