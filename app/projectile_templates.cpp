#include "app/projectile_templates.h"

#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/template.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_library.h"
#include "engine/core/scene_object.h"
#include "engine/physics/body.h"
#include "engine/physics/layers.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "game/combat/projectile.h"
#include "game/core/game_layers.h"

namespace {

using engine::SceneObject;

struct Look {
    engine::meshes::MeshPtr mesh;
    glm::vec3 size;
    glm::vec4 color;
    glm::vec4 trailColor;
    float trailWidth;
    engine::ParticleSettings impact;
};

// The visible body, its trail and the impact effect (a burst as it shows, and a sound if one
// is given); the caller adds what makes it fly.
Projectile& projectile(SceneObject& root, const char* layer, const Look& look, const engine::AudioClipPtr& impactSound) {
    root.setLayer(engine::Layers::nameToLayer(layer));
    SceneObject& mesh = root.createChild("Mesh");
    mesh.transform().setLocalScale(look.size);
    mesh.addComponent<engine::MeshRenderer>(look.mesh, engine::Material::create(engine::Shader::Unlit, look.color));
    auto& trail = root.addComponent<engine::TrailRenderer>();
    trail.color = look.trailColor;
    trail.width = look.trailWidth;
    SceneObject& hit = root.createChild("Hit");
    hit.addComponent<engine::ParticleSystem>(look.impact);
    if (impactSound) {
        auto& sound = hit.addComponent<engine::AudioSource>();
        sound.setClip(impactSound);
        sound.setSpatialBlend(1.0f);
        sound.setMinDistance(5.0f);
        sound.setMaxDistance(40.0f);
        sound.setVolume(0.5f);
        sound.playOnEnable = true;
    }
    Projectile& p = root.addComponent<Projectile>();
    p.trail = &trail;
    p.mainMesh = mesh;
    p.hit = hit;
    return p;
}

// A bullet flies on its body and hurts what its trigger touches; the physics sweeps it, so
// no speed a card gives lets it pass through a fighter.
void bullet(SceneObject& root, const char* layer, float radius, const Look& look, const engine::AudioClipPtr& hitSound) {
    root.addComponent<engine::Body>();
    auto& trigger = root.addComponent<engine::SphereCollider>();
    trigger.setTrigger(true);
    trigger.setRadius(radius);
    projectile(root, layer, look, hitSound);
}

// Sparks thrown back from a hit.
engine::ParticleSettings sparks(int count, glm::vec4 color, float size) {
    engine::ParticleSettings s;
    s.capacity = count;
    s.burstOnEnable = count;
    s.lifetime = 0.3f;
    s.speed = 5.0f;
    s.startSize = size;
    s.startColor = color;
    s.endColor = {color.r, color.g * 0.4f, 0.05f, 0.0f};
    return s;
}

// A fireball with smoke falling out of it.
engine::ParticleSettings blast(int count, float speed, float size) {
    engine::ParticleSettings s;
    s.capacity = count;
    s.burstOnEnable = count;
    s.lifetime = 0.7f;
    s.speed = speed;
    s.gravity = 3.0f;
    s.startSize = size;
    s.endSize = size * 0.3f;
    s.startColor = {1.0f, 0.75f, 0.25f, 1.0f};
    s.endColor = {0.25f, 0.22f, 0.2f, 0.0f};
    return s;
}

void bomb(SceneObject& root, float size, glm::vec4 color, float blastSpeed, const engine::AudioClipPtr& boom) {
    // A bomb is carried along its arc and hurts by a query where it lands: no body, and a
    // volume that touches nothing.
    Projectile& p = projectile(root, GameLayers::Bomb,
                               {engine::meshes::bomb(), glm::vec3(size), color, {0.6f, 0.6f, 0.6f, 0.6f}, size * 0.6f,
                                blast(40, blastSpeed, size * 1.2f)},
                               nullptr);
    p.hitSFX = boom;
}

}  // namespace

void ProjectileTemplates::registerAll(const engine::ClipLibrary& clips) {
    const engine::AudioClipPtr hit = clips.get("hit");
    const engine::AudioClipPtr boom = clips.get("explosion");
    engine::Templates::add(Bullet, [hit](SceneObject& root) {
        bullet(root, GameLayers::Bullet, 0.15f,
               {engine::meshes::bullet(), {0.22f, 0.22f, 0.55f}, {1.0f, 0.92f, 0.45f, 1.0f}, {1.0f, 0.85f, 0.4f, 0.7f}, 0.12f,
                sparks(10, {1.0f, 0.9f, 0.5f, 1.0f}, 0.16f)},
               hit);
    });
    engine::Templates::add(Pellet, [hit](SceneObject& root) {
        bullet(root, GameLayers::Pellet, 0.12f,
               {engine::meshes::sphere(), glm::vec3(0.18f), {1.0f, 0.6f, 0.25f, 1.0f}, {1.0f, 0.5f, 0.2f, 0.6f}, 0.09f,
                sparks(6, {1.0f, 0.65f, 0.3f, 1.0f}, 0.12f)},
               hit);
    });
    engine::Templates::add(Bomb, [boom](SceneObject& root) { bomb(root, 0.45f, {0.25f, 0.2f, 0.35f, 1.0f}, 5.0f, boom); });
    engine::Templates::add(BossBomb, [boom](SceneObject& root) { bomb(root, 0.9f, {0.55f, 0.12f, 0.1f, 1.0f}, 8.0f, boom); });
    // Flat on the ground, 1 unit across at scale 1, so scaled to twice a radius it outlines
    // exactly the area a bomb of that radius hurts.
    engine::Templates::add(CircleIndicator, [](SceneObject& root) {
        SceneObject& edge = root.createChild("Edge");
        edge.transform().setLocalPosition({0.0f, 0.03f, 0.0f});
        edge.transform().setLocalScale(glm::vec3(0.5f));  // the ring's outer radius is 1
        edge.addComponent<engine::MeshRenderer>(engine::meshes::ring(),
                                                engine::Material::create(engine::Shader::Unlit, {1.0f, 0.15f, 0.1f, 0.9f}));
        SceneObject& area = root.createChild("Area");
        area.transform().setLocalPosition({0.0f, 0.02f, 0.0f});
        area.transform().setLocalScale({1.0f, 0.01f, 1.0f});
        area.addComponent<engine::MeshRenderer>(engine::meshes::sphere(),
                                                engine::Material::create(engine::Shader::Unlit, {1.0f, 0.1f, 0.05f, 0.3f}));
    });
}
