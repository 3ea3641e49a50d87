#include "engine/render/meshes.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <gtest/gtest.h>

namespace {

using engine::meshes::MeshPtr;

struct Case {
    const char* name;
    const MeshPtr& (*mesh)();
    bool solid;  // closed, so its signed volume says which way it winds
};

const Case kMeshes[] = {
    {"box", engine::meshes::box, true},           {"capsule", engine::meshes::capsule, true},
    {"sphere", engine::meshes::sphere, true},     {"enemyBody", engine::meshes::enemyBody, true},
    {"bossBody", engine::meshes::bossBody, true}, {"bullet", engine::meshes::bullet, true},
    {"bomb", engine::meshes::bomb, true},         {"pickup", engine::meshes::pickup, true},
    {"cylinder", engine::meshes::cylinder, true}, {"rock", engine::meshes::rock, true},
    {"ground", engine::meshes::ground, false},    {"ring", engine::meshes::ring, false},
};

// The renderer culls by winding and lights by normal: a face whose winding disagrees with its
// normal vanishes from one side, and a solid wound inside out shows its back faces.
TEST(RenderMeshes, EveryFaceWindsAboutItsOutwardNormal) {
    for (const Case& c : kMeshes) {
        SCOPED_TRACE(c.name);
        const engine::Mesh& m = *c.mesh();
        ASSERT_GT(m.indices().size(), 0u);
        float volume = 0.0f;
        for (std::size_t i = 0; i < m.indices().size(); i += 3) {
            const engine::Vertex& a = m.vertices()[m.indices()[i]];
            const engine::Vertex& b = m.vertices()[m.indices()[i + 1]];
            const engine::Vertex& d = m.vertices()[m.indices()[i + 2]];
            const glm::vec3 n = glm::cross(b.position - a.position, d.position - a.position);
            ASSERT_GT(glm::length(n), 1e-7f) << "degenerate triangle " << i / 3;
            EXPECT_GT(glm::dot(glm::normalize(n), a.normal), 0.99f) << "triangle " << i / 3;
            EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-4f);
            volume += glm::determinant(glm::mat3(a.position, b.position, d.position)) / 6.0f;
        }
        if (c.solid) {
            EXPECT_GT(volume, 0.0f);
        }
    }
}

TEST(RenderMeshes, FlatMeshesFaceUpAndThingsThatFlyPointAlongZ) {
    for (const auto* mesh : {engine::meshes::ring().get(), engine::meshes::ground().get()}) {
        for (const engine::Vertex& v : mesh->vertices()) {
            EXPECT_GT(v.normal.y, 0.9999f) << mesh->name();
            EXPECT_EQ(v.position.y, 0.0f) << mesh->name();
        }
    }
    float nose = -1.0f;
    for (const engine::Vertex& v : engine::meshes::bullet()->vertices()) nose = std::max(nose, v.position.z);
    EXPECT_FLOAT_EQ(nose, 0.5f);
    // Built once and shared: the renderer uploads each mesh once.
    EXPECT_EQ(engine::meshes::box().get(), engine::meshes::box().get());
}

}  // namespace
