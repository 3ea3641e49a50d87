#include "app/pickup_templates.h"

#include <memory>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/template.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_library.h"
#include "engine/core/scene_object.h"
#include "engine/physics/body.h"
#include "engine/physics/layers.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes.h"
#include "engine/render/particle_system.h"
#include "engine/render/visibility_notifier.h"
#include "game/combat/collectable_radar.h"
#include "game/combat/tags.h"
#include "game/core/game_layers.h"
#include "game/progression/collectable_lerpable.h"
#include "game/progression/squad_provider.h"

namespace {

using engine::SceneObject;
using MaterialPtr = std::shared_ptr<engine::Material>;

constexpr float kGemHeight = 0.55f;  // the crystal's centre above the ground

MaterialPtr lit(glm::vec4 color) { return engine::Material::create(engine::Shader::Lit, color); }
MaterialPtr glow(glm::vec4 color) { return engine::Material::create(engine::Shader::Unlit, color); }

SceneObject& part(SceneObject& parent, const char* name, const engine::meshes::MeshPtr& mesh, const MaterialPtr& material,
                  glm::vec3 at, glm::vec3 size) {
    SceneObject& o = parent.createChild(name);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(size);
    o.addComponent<engine::MeshRenderer>(mesh, material);
    return o;
}

// One look of the gem: faceted crystals in one bright colour inside a faint halo of it, so a
// gem reads as a lit point on the ground even where the light falls badly.
struct GemLook {
    const char* name;
    glm::vec4 color;
    int crystals;  // 1: a single tall crystal; 3: a cluster of one tall and two small
};

void gemLook(SceneObject& mainObj, const GemLook& look) {
    SceneObject& o = mainObj.createChild(look.name);
    const auto& crystal = engine::meshes::pickup();
    const MaterialPtr body = lit(look.color);
    part(o, "Crystal", crystal, body, {0.0f, 0.0f, 0.0f}, {0.62f, 0.9f, 0.62f});
    if (look.crystals > 1) {
        part(o, "Shard", crystal, body, {0.3f, -0.14f, 0.06f}, {0.34f, 0.5f, 0.34f});
        part(o, "Shard", crystal, body, {-0.26f, -0.16f, -0.12f}, {0.3f, 0.44f, 0.3f});
    }
    part(o, "Halo", engine::meshes::sphere(), glow({look.color.r, look.color.g, look.color.b, 0.16f}), glm::vec3(0.0f),
         glm::vec3(0.8f));
    o.setActive(false);  // the pickup shows one look per use
}

// Sparks of the gem's colours rising where it reaches the squad.
engine::ParticleSettings gemSparkle() {
    engine::ParticleSettings s;
    s.capacity = 18;
    s.burstOnEnable = 18;
    s.lifetime = 0.45f;
    s.speed = 3.5f;
    s.spread = 70.0f;
    s.gravity = -1.5f;
    s.startSize = 0.16f;
    s.startColor = {0.6f, 1.0f, 0.75f, 1.0f};
    s.endColor = {0.2f, 0.9f, 1.0f, 0.0f};
    return s;
}

void expCollectable(SceneObject& root, const engine::AudioClipPtr& reachSound) {
    root.setTag(Tags::Collectable);
    root.setLayer(engine::Layers::nameToLayer(GameLayers::Pickup));
    // Added first: its creation switches the trigger off before the trigger joins the world.
    auto& pickup = root.addComponent<Collectable_Lerpable>();
    auto& trigger = root.addComponent<engine::SphereCollider>();
    trigger.setTrigger(true);
    trigger.setRadius(0.5f);
    trigger.setCentre({0.0f, kGemHeight, 0.0f});
    root.addComponent<engine::VisibilityNotifier>(glm::vec3(0.0f, kGemHeight, 0.0f), 0.6f);
    root.addComponent<engine::BlobShadow>(0.3f, 0.35f);

    SceneObject& mainObj = root.createChild("MainObj");
    mainObj.transform().setLocalPosition({0.0f, kGemHeight, 0.0f});
    // Cyan to sea green: bright against every chapter's ground, and a colour no fighter wears.
    gemLook(mainObj, {"Aqua", {0.1f, 0.95f, 1.0f, 1.0f}, 1});
    gemLook(mainObj, {"SeaGreen", {0.25f, 1.0f, 0.7f, 1.0f}, 1});
    gemLook(mainObj, {"Cluster", {0.5f, 1.0f, 0.95f, 1.0f}, 3});

    SceneObject& reach = root.createChild("ReachVFX");
    reach.transform().setLocalPosition({0.0f, 0.8f, 0.0f});
    reach.transform().setLocalRotation(engine::lookRotation({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}));
    reach.addComponent<engine::ParticleSystem>(gemSparkle());
    reach.setActive(false);

    pickup.collectableType = CollectableType::Exp;
    pickup.mainObj = mainObj;
    pickup.reachVFX = reach;
    pickup.reachSound = reachSound;
}

// Blue sparks thrown up when a recruit pickup appears.
engine::ParticleSettings recruitArrival() {
    engine::ParticleSettings s;
    s.capacity = 28;
    s.burstOnEnable = 28;
    s.lifetime = 0.7f;
    s.speed = 4.0f;
    s.spread = 60.0f;
    s.gravity = 2.0f;
    s.startSize = 0.2f;
    s.startColor = {0.55f, 0.8f, 1.0f, 1.0f};
    s.endColor = {0.2f, 0.4f, 1.0f, 0.0f};
    return s;
}

void squadProvider(SceneObject& root, const engine::AudioClipPtr& call) {
    root.setLayer(engine::Layers::nameToLayer(GameLayers::RecruitPickup));
    root.addComponent<SquadProvider>();
    // Wide enough that a squad member brushing past takes it.
    auto& trigger = root.addComponent<engine::SphereCollider>();
    trigger.setTrigger(true);
    trigger.setRadius(1.0f);
    trigger.setCentre({0.0f, 0.5f, 0.0f});
    root.addComponent<engine::BlobShadow>(0.8f, 0.4f);

    const auto& box = engine::meshes::box();
    const MaterialPtr crate = lit({0.12f, 0.38f, 0.95f, 1.0f});
    const MaterialPtr trim = lit({0.06f, 0.16f, 0.45f, 1.0f});
    const MaterialPtr white = lit({0.97f, 0.97f, 1.0f, 1.0f});
    const MaterialPtr gold = lit({1.0f, 0.78f, 0.15f, 1.0f});
    part(root, "Crate", box, crate, {0.0f, 0.45f, 0.0f}, glm::vec3(0.9f));
    part(root, "Rim", box, trim, {0.0f, 0.86f, 0.0f}, {0.96f, 0.1f, 0.96f});
    part(root, "Foot", box, trim, {0.0f, 0.05f, 0.0f}, {0.96f, 0.1f, 0.96f});
    // A "+" on the lid and on the side the camera looks at (-z), seen from above and behind.
    part(root, "LidPlus", box, white, {0.0f, 0.92f, 0.0f}, {0.56f, 0.04f, 0.16f});
    part(root, "LidPlusUp", box, white, {0.0f, 0.92f, 0.0f}, {0.16f, 0.04f, 0.56f});
    part(root, "SidePlus", box, white, {0.0f, 0.45f, -0.46f}, {0.5f, 0.15f, 0.03f});
    part(root, "SidePlusUp", box, white, {0.0f, 0.45f, -0.46f}, {0.15f, 0.5f, 0.03f});
    // The banner on a pole at the back corner, its flag towards the camera's right.
    part(root, "Pole", engine::meshes::cylinder(), white, {-0.32f, 1.55f, 0.32f}, {0.07f, 1.3f, 0.07f});
    part(root, "Flag", box, gold, {0.0f, 1.95f, 0.32f}, {0.62f, 0.42f, 0.05f});
    part(root, "FlagPlus", box, crate, {0.02f, 1.95f, 0.3f}, {0.26f, 0.08f, 0.02f});
    part(root, "FlagPlusUp", box, crate, {0.02f, 1.95f, 0.3f}, {0.08f, 0.26f, 0.02f});
    // The glow it stands in: a ring on the ground and a faint dome.
    part(root, "GlowRing", engine::meshes::ring(), glow({0.35f, 0.65f, 1.0f, 0.9f}), {0.0f, 0.03f, 0.0f}, glm::vec3(1.15f));
    part(root, "GlowDome", engine::meshes::sphere(), glow({0.3f, 0.6f, 1.0f, 0.16f}), {0.0f, 0.5f, 0.0f}, {2.0f, 1.6f, 2.0f});

    SceneObject& arrival = root.createChild("Arrival");
    arrival.transform().setLocalPosition({0.0f, 0.9f, 0.0f});
    arrival.transform().setLocalRotation(engine::lookRotation({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}));
    arrival.addComponent<engine::ParticleSystem>(recruitArrival());
    if (call) {
        auto& sound = arrival.addComponent<engine::AudioSource>();
        sound.setClip(call);
        sound.setSpatialBlend(1.0f);
        sound.setMinDistance(8.0f);
        sound.setMaxDistance(40.0f);
        sound.setVolume(0.7f);
        sound.playOnEnable = true;
    }
}

}  // namespace

void PickupTemplates::registerAll(const engine::ClipLibrary& clips) {
    engine::Templates::add(ExpCollectable, [sound = clips.get("pickup")](SceneObject& root) { expCollectable(root, sound); });
    engine::Templates::add(SquadProvider, [call = clips.get("recruit")](SceneObject& root) { squadProvider(root, call); });
}

SceneObject& PickupTemplates::addPickupVolume(SceneObject& squad) {
    SceneObject& volume = squad.createChild(Tags::CollectableRadar);
    volume.setTag(Tags::CollectableRadar);
    volume.setLayer(engine::Layers::nameToLayer(GameLayers::CollectableRadar));
    volume.addComponent<engine::Body>();
    auto& sphere = volume.addComponent<engine::SphereCollider>();
    sphere.setTrigger(true);
    sphere.setRadius(kPickupReach);
    volume.addComponent<CollectableRadar>();
    return volume;
}
