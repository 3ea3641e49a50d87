#include "engine/render/scene_draw_list.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/scene_object.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/character_rig.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "engine/render/trail_renderer.h"

namespace engine {

namespace {

// Destroyed this frame: still listed until the frame's destruction step, but no longer shown.
bool gone(const Component& c) { return c.object().isDestroyed(); }

void pushDisc(std::vector<float>& out, const glm::vec3& centre, float radius, const glm::vec4& color) {
    out.insert(out.end(), {centre.x, centre.y, centre.z, radius, color.r, color.g, color.b, color.a});
}

void pushRibbonVertex(std::vector<float>& out, const glm::vec3& p, const glm::vec4& color, float edge) {
    out.insert(out.end(), {p.x, p.y, p.z, color.r, color.g, color.b, color.a, edge});
}

// The mesh's bounding sphere where `m` puts it.
bool inView(const Frustum& view, const Mesh& mesh, const glm::mat4& m) {
    return view.sees(glm::vec3(m * glm::vec4(mesh.boundsCentre(), 1.0f)), mesh.boundsRadius() * largestStretch(m));
}

}  // namespace

void SceneDrawList::build(const RenderWorld& world, const glm::mat4& viewProjection, const glm::vec3& eye, double now) {
    const Frustum view(viewProjection);
    drawn_ = 0;
    culled_ = 0;

    // Rigs first: one wholly out of view or wholly in it needs no look at where its parts are.
    for (CharacterRig* rig : world.rigs()) {
        const CharacterRig::Reach reach = rig->reach();
        rig->inView_ = view.overlap(reach.centre, reach.radius);
    }

    // Every instance of every batch in one list, each batch's together.
    const auto& batches = world.batches();
    batches_.resize(batches.size());
    instances_.clear();
    for (std::size_t b = 0; b < batches.size(); ++b) {
        batches_[b].first = instances_.size() / kInstanceFloats;
        const Mesh& mesh = *batches[b]->mesh;
        for (const MeshRenderer* r : batches[b]->renderers.items()) {
            // The rig first: for a crowd out of view that is the one thing looked at.
            const CharacterRig* rig = r->rig();
            const Frustum::Overlap rigInView = rig ? rig->inView_ : Frustum::Overlap::Partial;
            if (rigInView == Frustum::Overlap::None) {
                ++culled_;
                continue;
            }
            if (gone(*r)) continue;
            const glm::mat4& m = r->transform().localToWorld();
            if (rigInView == Frustum::Overlap::Partial && !inView(view, mesh, m)) {
                ++culled_;
                continue;
            }
            const float* f = glm::value_ptr(m);
            instances_.insert(instances_.end(), f, f + 16);
            glm::vec4 c = r->sharedMaterial()->mainColor();
            if (const float flash = r->flashAmount(now); flash > 0.0f)
                c = glm::vec4(glm::mix(glm::vec3(c), glm::vec3(1.0f), flash), c.a);
            instances_.insert(instances_.end(), {c.r, c.g, c.b, c.a});
        }
        batches_[b].count = instances_.size() / kInstanceFloats - batches_[b].first;
        drawn_ += static_cast<int>(batches_[b].count);
    }

    // Shadows and particles share one list: shadows first.
    discs_.clear();
    for (const BlobShadow* s : world.shadows()) {
        if (gone(*s)) continue;
        const glm::vec3 p = s->transform().position();
        const float fade = std::clamp(1.0f - p.y / BlobShadow::kFadeHeight, 0.0f, 1.0f);
        const glm::vec3 centre{p.x, 0.02f, p.z};
        if (fade > 0.0f && view.sees(centre, s->radius)) pushDisc(discs_, centre, s->radius, {0.0f, 0.0f, 0.0f, s->opacity * fade});
    }
    shadowCount_ = discs_.size() / kDiscFloats;
    for (const ParticleSystem* ps : world.particleSystems()) {
        if (gone(*ps)) continue;
        for (const ParticleSystem::Particle& p : ps->particles()) {
            // A particle is a disc of its size facing the camera: the sphere of that size holds it.
            const float size = ps->sizeOf(p);
            if (view.sees(p.position, size)) pushDisc(discs_, p.position, size, ps->colorOf(p));
        }
    }

    // Trails: strips facing the camera, thinning and fading with the age of their points.
    ribbonVertices_.clear();
    ribbonIndices_.clear();
    for (const TrailRenderer* t : world.trails()) {
        if (gone(*t)) continue;
        const int kept = t->pointCount();
        const glm::vec3 head = t->transform().position();
        const bool headIsNew = kept == 0 || glm::distance(head, t->point(kept - 1)) > 1e-4f;
        const int n = kept + (headIsNew ? 1 : 0);
        if (n < 2) continue;
        auto pointAt = [&](int i) { return i < kept ? t->point(i) : head; };
        // The strip lies within half its width of its points' box.
        glm::vec3 low = head, high = head;
        for (int i = 0; i < kept; ++i) {
            low = glm::min(low, t->point(i));
            high = glm::max(high, t->point(i));
        }
        if (!view.sees((low + high) * 0.5f, glm::distance(low, high) * 0.5f + 0.5f * t->width)) continue;
        const auto first = static_cast<std::uint32_t>(ribbonVertices_.size() / kRibbonFloats);
        for (int i = 0; i < n; ++i) {
            const glm::vec3 p = pointAt(i);
            const glm::vec3 along = pointAt(std::min(i + 1, n - 1)) - pointAt(std::max(i - 1, 0));
            glm::vec3 side = glm::cross(along, eye - p);
            const float len = glm::length(side);
            side = len > 1e-6f ? side / len : glm::vec3(1.0f, 0.0f, 0.0f);
            const float life = i < kept ? 1.0f - t->pointAge(i) : 1.0f;
            const glm::vec3 offset = side * (0.5f * t->width * life);
            const glm::vec4 color(glm::vec3(t->color), t->color.a * life);
            pushRibbonVertex(ribbonVertices_, p - offset, color, -1.0f);
            pushRibbonVertex(ribbonVertices_, p + offset, color, 1.0f);
        }
        for (int i = 0; i + 1 < n; ++i) {
            const std::uint32_t a = first + 2 * static_cast<std::uint32_t>(i);
            ribbonIndices_.insert(ribbonIndices_.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
}

int SceneDrawList::drawCalls() const {
    int n = 0;
    for (const Range& b : batches_) n += b.count > 0 ? 1 : 0;
    n += shadows().count > 0 ? 1 : 0;
    n += particles().count > 0 ? 1 : 0;
    n += ribbonIndices_.empty() ? 0 : 1;
    return n;
}

}  // namespace engine
