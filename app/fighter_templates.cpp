/*
 * Holds the recipes that fighters are built from. registerAll describes each kind as a look, a
 * small table of colours, boxes and sizes; the look is turned once into a kind with its finished
 * rig and materials, and a builder lambda owning that kind is registered under a name. The builder
 * fills a root object: fighter adds what all of them have, then squad members get weapon parts and
 * sparks, while creatures get only a scale. Copies of a kind thus share its materials, but each
 * has its own components and child objects.
 */
#include "app/fighter_templates.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "app/projectile_templates.h"
#include "engine/anim/anim_graph.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/assets/template.h"
#include "engine/audio/clip_library.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/body.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/layers.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/character_rig.h"
#include "engine/render/material.h"
#include "engine/render/meshes.h"
#include "engine/render/particle_system.h"
#include "game/combat/boss.h"
#include "game/combat/enemy.h"
#include "game/combat/tags.h"
#include "game/squad/squad_bomber.h"
#include "game/squad/squad_rifleman.h"
#include "game/squad/squad_shotgun.h"
#include "game/ui/level_up_fx.h"

namespace {

using engine::Bone;
using engine::RigDefinition;
using engine::RigPart;
using engine::SceneObject;
using Materials = std::vector<std::shared_ptr<engine::Material>>;

constexpr int kProjectilePool = 20;  // copies made at a member's first shot, and per refill

std::shared_ptr<engine::Material> lit(glm::vec4 color) { return engine::Material::create(engine::Shader::Lit, color); }

// Built at the first call and kept for the rest of the program, so fighters of all kinds share one
// graph.
const std::shared_ptr<const engine::AnimGraph>& fighterGraph() {
    static const auto graph = engine::AnimGraph::build(engine::AnimatorController::fighter());
    return graph;
}

// What every fighter has: the hit capsule on its body (tagged and layered for attacks and
// searches), a navigation agent, the rig and its animator, a shadow and the aim point at the
// chest. `height` is the fighter's at scale 1.
template <class T>
T& fighter(SceneObject& root, const RigDefinition& rig, const Materials& materials, float radius, float height,
           float shadow) {
    root.setTag(Tags::Attackable);
    // The layer is looked up by the tag's own name, so a layer of that name must be defined before
    // a fighter is built.
    root.setLayer(engine::Layers::nameToLayer(Tags::Attackable));
    root.addComponent<engine::NavAgent>();
    root.addComponent<engine::Body>();
    auto& capsule = root.addComponent<engine::CapsuleCollider>();
    capsule.setRadius(radius);
    capsule.setHeight(height);
    // Half the height up, so that the capsule rises from the root's origin instead of being
    // centred on it: 0.95 for a soldier of 1.9.
    capsule.setCentre({0.0f, height * 0.5f, 0.0f});
    engine::CharacterRig::build(root, rig, materials);
    root.addComponent<engine::Animator>(fighterGraph());
    root.addComponent<engine::BlobShadow>().radius = shadow;
    SceneObject& aim = root.createChild("AimPos");
    // Follows the height: 1.292 for a soldier of 1.9, 1.088 for a creature of 1.6 before its
    // scale.
    aim.transform().setLocalPosition({0.0f, height * 0.68f, 0.0f});
    // Added last, so that the collider, rig, animator and aim point are already on the object when
    // the fighter's own component joins them.
    T& agent = root.addComponent<T>();
    agent.aimPos = aim;
    return agent;
}

// Squad members: soldiers whose uniform says their kind, each with its own weapon.
struct SquadLook {
    // Becomes material 0, which helmets and shoulders also use; materials 1 and 2 are the same for
    // every squad kind.
    glm::vec4 uniform;
    // A box on the right arm, its centre from the arm's joint and its size; its front is the
    // muzzle.
    glm::vec3 weaponAt;
    glm::vec3 weaponSize;
    // Added after the soldier's own parts. Their material index must be 0 to 2, the three that
    // squadKind supplies.
    std::vector<RigPart> extras;
    // Carried as a bare pointer into the registered kind, so the text must live as long as the
    // template does.
    const char* projectile;
    const char* shot;
};

// What a kind's copies share, made once when the kind is registered.
struct SquadKind {
    RigDefinition rig;
    Materials materials;
    // In the right arm's space, like the weapon it is worked out from.
    glm::vec3 muzzle;
    const char* projectile;
    engine::AudioClipPtr shot;
};

RigDefinition soldierWith(const SquadLook& look) {
    RigDefinition rig = RigDefinition::soldier();
    // On the right arm, material 2 marks the weapon: such a part is replaced by the look's box,
    // while arm parts in other materials stay. Changing that index in the stock soldier would
    // leave the old weapon in place.
    for (RigPart& part : rig.parts)
        if (part.bone == Bone::RightArm && part.material == 2) part = {Bone::RightArm, engine::meshes::box(), look.weaponAt, look.weaponSize, 2};
    rig.parts.insert(rig.parts.end(), look.extras.begin(), look.extras.end());
    return rig;
}

SquadKind squadKind(const SquadLook& look, const engine::ClipLibrary& clips) {
    // The values follow the order of SquadKind's fields. The muzzle is the weapon's centre moved
    // forward by half its length: for the rifle 0.22 + 0.62 / 2 = 0.53, for the shotgun 0.16 +
    // 0.44 / 2 = 0.38. Changing a weapon's box therefore moves its muzzle along.
    return {soldierWith(look),
            {lit(look.uniform), lit({0.96f, 0.78f, 0.62f, 1.0f}), lit({0.15f, 0.15f, 0.17f, 1.0f})},
            look.weaponAt + glm::vec3(0.0f, 0.0f, look.weaponSize.z * 0.5f),
            look.projectile,
            clips.get(look.shot)};
}

// Gold sparks thrown every way round a member's chest at each player level-up, rising as
// they fade.
engine::ParticleSettings levelUpSparks() {
    engine::ParticleSettings s;
    s.capacity = 48;
    s.lifetime = 0.9f;
    s.speed = 3.5f;
    // Negative, so the sparks drift up instead of falling.
    s.gravity = -3.0f;
    s.startSize = 0.22f;
    s.startColor = {1.0f, 0.9f, 0.35f, 1.0f};
    // Alpha ends at 0, so a spark has faded out by the time its life is over.
    s.endColor = {1.0f, 0.75f, 0.2f, 0.0f};
    return s;
}

// Style must derive from Squad: fighter returns a Style, and the weapon fields are set through the
// base reference.
template <class Style>
void squadMember(SceneObject& root, const SquadKind& kind) {
    Squad& member = fighter<Style>(root, kind.rig, kind.materials, 0.4f, 1.9f, 0.6f);
    // Hung on the arm's bone, so the muzzle moves with the weapon as the arm is animated. This
    // needs the rig that fighter has just built, and a rig with a right arm.
    SceneObject& muzzle = root.getComponent<engine::CharacterRig>()->bone(Bone::RightArm)->createChild("Muzzle");
    muzzle.transform().setLocalPosition(kind.muzzle);
    member.projectilePos = muzzle;
    member.shootSFX = kind.shot;
    // Looked up by name when the builder runs, so the projectile's template has to be registered
    // by then.
    member.projectilePrefab.prefab = engine::Templates::find(kind.projectile);
    member.projectilePrefab.poolCount = kProjectilePool;
    SceneObject& sparks = root.createChild("LevelUpFX");
    sparks.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    sparks.addComponent<engine::ParticleSystem>(levelUpSparks());
    sparks.addComponent<LevelUpFX>();
}

// Enemies: creatures round a faceted body (the part the chapter tints), with dark limbs and
// glowing eyes. Materials: 0 body, 1 limbs, 2 eyes.
struct CreatureLook {
    glm::vec4 body;
    engine::meshes::MeshPtr bodyMesh;
    glm::vec3 bodySize;
    std::vector<RigPart> extras;
};

// One skeleton serves grunts and bosses alike: joints, eyes and limbs are fixed, and only the
// body's mesh and size and the extras differ. Moving a joint here shifts every creature's parts on
// that bone, extras included.
RigDefinition creature(const CreatureLook& look) {
    RigDefinition d;
    // Must match the number of materials creatureKind lists; the last value of each part below is
    // an index into them.
    d.materialCount = 3;
    d.joints[static_cast<int>(Bone::Hips)] = {0.0f, 0.0f, 0.0f};
    d.joints[static_cast<int>(Bone::Torso)] = {0.0f, 0.1f, 0.0f};
    d.joints[static_cast<int>(Bone::Head)] = {0.0f, 0.35f, 0.22f};
    d.joints[static_cast<int>(Bone::LeftArm)] = {-0.5f, 0.2f, 0.0f};
    d.joints[static_cast<int>(Bone::RightArm)] = {0.5f, 0.2f, 0.0f};
    d.joints[static_cast<int>(Bone::LeftLeg)] = {-0.22f, -0.05f, 0.0f};
    d.joints[static_cast<int>(Bone::RightLeg)] = {0.22f, -0.05f, 0.0f};
    const auto& capsule = engine::meshes::capsule();
    const auto& sphere = engine::meshes::sphere();
    // Each part gives its bone, mesh, centre from the bone's joint, size and material. Forward is
    // +z: the eyes sit at 0.12, and the spiker's ridge has negative z. The assignment replaces the
    // whole list, so the extras have to be added after it.
    d.parts = {
        {Bone::Hips, look.bodyMesh, {0.0f, -0.45f, 0.0f}, look.bodySize, 0},
        {Bone::Head, sphere, {-0.13f, 0.0f, 0.12f}, glm::vec3(0.14f), 2},
        {Bone::Head, sphere, {0.13f, 0.0f, 0.12f}, glm::vec3(0.14f), 2},
        {Bone::LeftArm, capsule, {0.0f, -0.3f, 0.05f}, {0.18f, 0.32f, 0.18f}, 1},
        {Bone::RightArm, capsule, {0.0f, -0.3f, 0.05f}, {0.18f, 0.32f, 0.18f}, 1},
        {Bone::LeftLeg, capsule, {0.0f, -0.45f, 0.0f}, {0.22f, 0.45f, 0.22f}, 1},
        {Bone::RightLeg, capsule, {0.0f, -0.45f, 0.0f}, {0.22f, 0.45f, 0.22f}, 1},
    };
    d.parts.insert(d.parts.end(), look.extras.begin(), look.extras.end());
    return d;
}

struct CreatureKind {
    RigDefinition rig;
    Materials materials;
    // Kept apart from the rig, whose measures are all at scale 1, and put on the root of each
    // copy.
    float scale;
};

CreatureKind creatureKind(const CreatureLook& look, float scale) {
    // The eyes take the unlit shader, so shade does not darken them as it does the body and limbs.
    return {creature(look),
            {lit(look.body), lit({0.16f, 0.14f, 0.16f, 1.0f}),
             engine::Material::create(engine::Shader::Unlit, {1.0f, 0.95f, 0.4f, 1.0f})},
            scale};
}

template <class T>
void creatureFighter(SceneObject& root, const CreatureKind& kind) {
    // The root's scale carries everything below it: at 2.0 the aim point rises from 1.088 to
    // 2.176, with no change to the measures passed on.
    root.transform().setLocalScale(glm::vec3(kind.scale));
    // The capsule ignores the look's bodySize: the lean runner and the wide brute both start from
    // radius 0.5, and only their scales set them apart, to 0.425 and 0.65.
    fighter<T>(root, kind.rig, kind.materials, 0.5f, 1.6f, 0.75f);
}

template <class T>
void addCreature(const char* name, const CreatureLook& look, float scale) {
    // The kind is made once, here, and moves into the lambda, so the look may go out of scope
    // after registration. Making it inside the builder would give each copy materials of its own.
    engine::Templates::add(name, [kind = creatureKind(look, scale)](SceneObject& root) { creatureFighter<T>(root, kind); });
}

template <class Style>
void addSquadKind(const char* name, const SquadLook& look, const engine::ClipLibrary& clips) {
    // The sound is fetched now and kept in the kind; the lambda refers to neither the look nor the
    // clip library later.
    engine::Templates::add(name, [kind = squadKind(look, clips)](SceneObject& root) { squadMember<Style>(root, kind); });
}

}  // namespace

// The names given here are the ones the cards use, so renaming a template means changing its cards
// too.
void FighterTemplates::registerAll(const engine::ClipLibrary& clips) {
    const auto& box = engine::meshes::box();
    const auto& sphere = engine::meshes::sphere();
    const auto& bomb = engine::meshes::bomb();
    const auto& enemyBody = engine::meshes::enemyBody();
    const auto& bossBody = engine::meshes::bossBody();

    // The rifleman: blue, a long rifle and a helmet.
    addSquadKind<Squad_Rifleman>("Rifleman", SquadLook{{0.2f, 0.45f, 0.9f, 1.0f},
                             {0.0f, -0.5f, 0.22f},
                              {0.08f, 0.12f, 0.62f},
                             {{Bone::Head, box, {0.0f, 0.3f, 0.0f}, {0.36f, 0.1f, 0.36f}, 0}},
                             ProjectileTemplates::Bullet,
                             "shot"},
                 clips);
    // The shotgunner: orange, a short thick gun with a drum, broad shoulders.
    addSquadKind<Squad_Shotgun>("Shotgun", SquadLook{{0.95f, 0.5f, 0.12f, 1.0f},
                            {0.0f, -0.5f, 0.16f},
                             {0.16f, 0.16f, 0.44f},
                            {{Bone::RightArm, sphere, {0.0f, -0.56f, 0.12f}, glm::vec3(0.2f), 2},
                             {Bone::Torso, box, {0.0f, 0.48f, 0.0f}, {0.7f, 0.12f, 0.34f}, 0}},
                            ProjectileTemplates::Pellet,
                            "pellet"},
                 clips);
    // The bomber: purple, a launcher tube and a pack of bombs on the back.
    addSquadKind<Squad_Bomber>("Bomber", SquadLook{{0.6f, 0.3f, 0.85f, 1.0f},
                           {0.0f, -0.46f, 0.18f},
                            {0.18f, 0.18f, 0.5f},
                           {{Bone::Torso, bomb, {-0.12f, 0.32f, -0.26f}, glm::vec3(0.3f), 2},
                            {Bone::Torso, bomb, {0.12f, 0.32f, -0.26f}, glm::vec3(0.3f), 2}},
                           ProjectileTemplates::Bomb,
                           "shot"},
                 clips);

    // The grunt: the plain green creature.
    const CreatureLook grunt{{0.42f, 0.68f, 0.25f, 1.0f}, enemyBody, {1.0f, 0.9f, 1.0f}, {}};
    // The runner: small, lean and yellow, with ears swept back.
    const CreatureLook runner{{0.92f, 0.8f, 0.2f, 1.0f},
                              enemyBody,
                              {0.75f, 0.8f, 0.75f},
                              {{Bone::Head, box, {-0.16f, 0.14f, -0.1f}, {0.06f, 0.06f, 0.3f}, 1},
                               {Bone::Head, box, {0.16f, 0.14f, -0.1f}, {0.06f, 0.06f, 0.3f}, 1}}};
    // The brute: big, rust-red, with horns.
    const CreatureLook brute{{0.7f, 0.28f, 0.2f, 1.0f},
                             enemyBody,
                             {1.2f, 1.0f, 1.1f},
                             {{Bone::Head, box, {-0.25f, 0.2f, 0.0f}, {0.1f, 0.35f, 0.1f}, 1},
                              {Bone::Head, box, {0.25f, 0.2f, 0.0f}, {0.1f, 0.35f, 0.1f}, 1}}};
    // The spiker: teal, a ridge of spikes down its back.
    const CreatureLook spiker{{0.2f, 0.65f, 0.65f, 1.0f},
                              enemyBody,
                              {1.0f, 0.9f, 1.0f},
                              {{Bone::Torso, box, {0.0f, 0.3f, -0.35f}, {0.08f, 0.4f, 0.08f}, 1},
                               {Bone::Torso, box, {0.0f, 0.05f, -0.45f}, {0.08f, 0.4f, 0.08f}, 1},
                               {Bone::Torso, box, {0.0f, -0.2f, -0.5f}, {0.08f, 0.35f, 0.08f}, 1}}};
    // Two factors make the build: bodySize stretches the body alone, the scale the whole creature.
    // The brute's body is 1.2 x 1.3 = 1.56 times its mesh's width, the runner's 0.75 x 0.85, about
    // 0.64.
    addCreature<Enemy>("Grunt", grunt, 1.0f);
    addCreature<Enemy>("Runner", runner, 0.85f);
    addCreature<Enemy>("Brute", brute, 1.3f);
    addCreature<Enemy>("Spiker", spiker, 1.05f);

    // The bosses stand twice as tall, crowned: a warlord, a mortar with a barrel on its back and
    // a stone colossus.
    const CreatureLook warlord{{0.75f, 0.12f, 0.15f, 1.0f},
                               bossBody,
                               {0.85f, 0.75f, 0.85f},
                               {{Bone::RightArm, box, {0.0f, -0.75f, 0.2f}, {0.12f, 0.12f, 0.8f}, 1}}};
    // The barrel's box runs from z -0.55 to 0.15, and the sphere at 0.2, a little wider than the
    // box, closes its front end. Both hang on the torso, so they do not swing with the arms.
    const CreatureLook mortar{{0.35f, 0.35f, 0.5f, 1.0f},
                              bossBody,
                              {0.85f, 0.75f, 0.85f},
                              {{Bone::Torso, box, {0.0f, 0.55f, -0.2f}, {0.3f, 0.3f, 0.7f}, 1},
                               {Bone::Torso, sphere, {0.0f, 0.55f, 0.2f}, glm::vec3(0.34f), 1}}};
    const CreatureLook colossus{{0.55f, 0.5f, 0.45f, 1.0f},
                                bossBody,
                                {1.0f, 0.85f, 1.0f},
                                {{Bone::LeftArm, box, {0.0f, -0.62f, 0.05f}, glm::vec3(0.32f), 1},
                                 {Bone::RightArm, box, {0.0f, -0.62f, 0.05f}, glm::vec3(0.32f), 1}}};
    // Bosses are built the same way as enemies, with Boss as the component. Their size comes from
    // the scale: a base height of 1.6 becomes 3.2 at 2.0, and 3.68 for the colossus at 2.3.
    addCreature<Boss>("Warlord", warlord, 2.0f);
    addCreature<Boss>("Mortar", mortar, 2.0f);
    addCreature<Boss>("Colossus", colossus, 2.3f);
}
