#include "engine/render/meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>

namespace engine::meshes {

namespace {

// Collects flat-shaded faces: every face gets vertices of its own, so edges stay crisp.
class FlatBuilder {
public:
    // `corners` wind counter-clockwise about the outward side; repeated corners (a lathe's
    // poles) are dropped.
    void face(std::vector<glm::vec3> corners) {
        std::vector<glm::vec3> unique;
        for (const glm::vec3& c : corners)
            if (unique.empty() || glm::distance(c, unique.back()) > 1e-6f) unique.push_back(c);
        while (unique.size() > 1 && glm::distance(unique.front(), unique.back()) <= 1e-6f) unique.pop_back();
        if (unique.size() < 3) return;
        glm::vec3 n(0.0f);  // Newell's normal: robust for any planar polygon
        for (std::size_t i = 0; i < unique.size(); ++i) {
            const glm::vec3& a = unique[i];
            const glm::vec3& b = unique[(i + 1) % unique.size()];
            n += glm::vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
        }
        n = glm::normalize(n);
        const auto base = static_cast<std::uint32_t>(vertices_.size());
        for (const glm::vec3& c : unique) vertices_.push_back({c, n});
        for (std::uint32_t i = 1; i + 1 < unique.size(); ++i) {
            indices_.push_back(base);
            indices_.push_back(base + i);
            indices_.push_back(base + i + 1);
        }
    }

    // A convex face of a solid centred on the origin, in either winding.
    void outwardFace(std::vector<glm::vec3> corners) {
        const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
        const glm::vec3 n = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
        if (glm::dot(n, centre) < 0.0f) std::reverse(corners.begin(), corners.end());
        face(std::move(corners));
    }

    struct Ring {
        float radius;
        float y;
        float oddRadius = -1.0f;  // radius of every other corner (spikes, facets); -1: the same
        float oddRise = 0.0f;     // height of every other corner above y (a crown's notches)
    };
    // Revolves a profile (bottom to top; for a flat ring, outer to inner) around Y.
    void lathe(const std::vector<Ring>& profile, int segments, float startAngle = 0.0f) {
        auto at = [&](const Ring& r, int s) {
            const float a = startAngle + 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / segments;
            const bool odd = s % 2 == 1;
            const float radius = (odd && r.oddRadius >= 0.0f) ? r.oddRadius : r.radius;
            return glm::vec3(radius * std::cos(a), r.y + (odd ? r.oddRise : 0.0f), radius * std::sin(a));
        };
        for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
            for (int s = 0; s < segments; ++s) {
                const int next = (s + 1) % segments;
                // Two triangles, not one quad: corners of alternating radii are not coplanar.
                const glm::vec3 a = at(profile[i], s), b = at(profile[i + 1], s);
                const glm::vec3 c = at(profile[i + 1], next), d = at(profile[i], next);
                face({a, b, c});
                face({a, c, d});
            }
        }
    }

    MeshPtr build(const char* name, bool pointAlongZ = false) {
        if (pointAlongZ) {
            // A quarter turn about X, so what was built up +Y points along +Z.
            for (Vertex& v : vertices_) {
                v.position = {v.position.x, -v.position.z, v.position.y};
                v.normal = {v.normal.x, -v.normal.z, v.normal.y};
            }
        }
        return std::make_shared<const Mesh>(name, std::move(vertices_), std::move(indices_));
    }

private:
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

// A hemisphere cap's rings, from its pole to its equator.
std::vector<FlatBuilder::Ring> cap(float radius, float equatorY, float direction, int steps) {
    std::vector<FlatBuilder::Ring> rings;
    for (int i = 0; i <= steps; ++i) {
        const float a = 0.5f * std::numbers::pi_v<float> * static_cast<float>(i) / steps;
        rings.push_back({radius * std::sin(a), equatorY + direction * radius * std::cos(a)});
    }
    return rings;
}

}  // namespace

const MeshPtr& box() {
    static const MeshPtr mesh = [] {
        FlatBuilder b;
        for (int axis = 0; axis < 3; ++axis) {
            for (float side : {-0.5f, 0.5f}) {
                std::vector<glm::vec3> corners;
                for (auto [u, v] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {
                    glm::vec3 p;
                    p[axis] = side;
                    p[(axis + 1) % 3] = u;
                    p[(axis + 2) % 3] = v;
                    corners.push_back(p);
                }
                b.outwardFace(std::move(corners));
            }
        }
        return b.build("box");
    }();
    return mesh;
}

const MeshPtr& capsule() {
    static const MeshPtr mesh = [] {
        // Few facets: a crowd is thousands of these (four limbs a soldier).
        std::vector<FlatBuilder::Ring> profile = cap(0.5f, -0.5f, -1.0f, 2);
        std::vector<FlatBuilder::Ring> top = cap(0.5f, 0.5f, 1.0f, 2);
        profile.insert(profile.end(), top.rbegin(), top.rend());
        FlatBuilder b;
        b.lathe(profile, 8);
        return b.build("capsule");
    }();
    return mesh;
}

const MeshPtr& sphere() {
    static const MeshPtr mesh = [] {
        std::vector<FlatBuilder::Ring> profile = cap(0.5f, 0.0f, -1.0f, 3);
        std::vector<FlatBuilder::Ring> top = cap(0.5f, 0.0f, 1.0f, 3);
        profile.insert(profile.end(), top.rbegin() + 1, top.rend());
        FlatBuilder b;
        b.lathe(profile, 10);
        return b.build("sphere");
    }();
    return mesh;
}

const MeshPtr& cylinder() {
    static const MeshPtr mesh = [] {
        FlatBuilder b;
        b.lathe({{0.0f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0.0f, 0.5f}}, 12);
        return b.build("cylinder");
    }();
    return mesh;
}

const MeshPtr& rock() {
    static const MeshPtr mesh = [] {
        // Alternating radii break the outline into uneven facets; an odd count of segments
        // keeps two neighbours of one radius, so it reads as a stone rather than a gear.
        FlatBuilder b;
        b.lathe({{0.0f, -0.5f},
                 {0.44f, -0.5f},
                 {0.5f, -0.15f, 0.4f},
                 {0.42f, 0.2f, 0.47f, 0.05f},
                 {0.22f, 0.5f, 0.3f, -0.08f},
                 {0.0f, 0.45f}},
                7, 0.4f);
        return b.build("rock");
    }();
    return mesh;
}

const MeshPtr& ground() {
    static const MeshPtr mesh = [] {
        FlatBuilder b;
        b.face({{-0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, -0.5f}});
        return b.build("ground");
    }();
    return mesh;
}

const MeshPtr& enemyBody() {
    static const MeshPtr mesh = [] {
        FlatBuilder b;
        b.lathe({{0.0f, 0.0f}, {0.4f, 0.05f}, {0.5f, 0.4f, 0.42f}, {0.42f, 0.75f}, {0.2f, 1.0f}, {0.0f, 1.0f}}, 6);
        return b.build("enemyBody");
    }();
    return mesh;
}

const MeshPtr& bossBody() {
    static const MeshPtr mesh = [] {
        FlatBuilder b;
        b.lathe({{0.0f, 0.0f},
                 {0.55f, 0.05f},
                 {0.7f, 0.55f, 0.6f},  // faceted flanks
                 {0.6f, 1.05f},
                 {0.5f, 1.15f},
                 {0.5f, 1.6f, 0.5f, -0.3f},  // the crown: points on every other corner
                 {0.0f, 1.25f}},
                10);
        return b.build("bossBody");
    }();
    return mesh;
}

const MeshPtr& bullet() {
    static const MeshPtr mesh = [] {
        FlatBuilder b;
        b.lathe({{0.0f, -0.5f}, {0.15f, -0.4f}, {0.15f, 0.2f}, {0.0f, 0.5f}}, 6);
        return b.build("bullet", true);
    }();
    return mesh;
}

const MeshPtr& bomb() {
    static const MeshPtr mesh = [] {
        std::vector<FlatBuilder::Ring> body = cap(0.5f, 0.0f, -1.0f, 3);
        std::vector<FlatBuilder::Ring> top = cap(0.5f, 0.0f, 1.0f, 3);
        body.insert(body.end(), top.rbegin() + 1, top.rend());
        FlatBuilder b;
        b.lathe(body, 8);
        b.lathe({{0.0f, 0.42f}, {0.08f, 0.42f}, {0.08f, 0.7f}, {0.0f, 0.7f}}, 5);
        return b.build("bomb");
    }();
    return mesh;
}

const MeshPtr& pickup() {
    static const MeshPtr mesh = [] {
        FlatBuilder b;
        b.lathe({{0.0f, -0.5f}, {0.35f, 0.0f}, {0.0f, 0.5f}}, 4, std::numbers::pi_v<float> * 0.25f);
        return b.build("pickup");
    }();
    return mesh;
}

const MeshPtr& ring() {
    static const MeshPtr mesh = [] {
        FlatBuilder b;
        b.lathe({{1.0f, 0.0f}, {0.8f, 0.0f}}, 48);
        return b.build("ring");
    }();
    return mesh;
}

}  // namespace engine::meshes
