#include "app/scenes.h"

#include <array>
#include <optional>

#include <glm/vec3.hpp>

#include "app/arena.h"
#include "app/chapter_ground.h"
#include "app/duel_driver.h"
#include "app/fighter_templates.h"
#include "app/hud.h"
#include "app/ui_elements.h"
#include "app/joystick_walker.h"
#include "app/pickup_templates.h"
#include "app/projectile_templates.h"
#include "engine/anim/anim_graph.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/clip_library.h"
#include "engine/assets/template.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/character_rig.h"
#include "engine/render/material.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_mask.h"
#include "engine/ui/world_anchor.h"
#include "game/combat/enemy_card.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/in_game_analytics.h"
#include "game/core/music_manager.h"
#include "game/progression/chapter_data.h"
#include "game/progression/chapter_manager.h"
#include "game/progression/collectable_manager.h"
#include "game/progression/float_value.h"
#include "game/progression/player_level_manager.h"
#include "game/progression/upgrade.h"
#include "game/progression/upgrade_manager.h"
#include "game/squad/squad_card.h"
#include "game/squad/squad_container.h"
#include "game/ui/damage_text.h"
#include "game/ui/damage_text_panel.h"
#include "game/ui/hp_bar.h"
#include "game/ui/hp_panel.h"
#include "game/ui/pause_menu.h"
#include "game/ui/ui_sounds.h"
#include "game/core/intro_scene_manager.h"
#include "game/core/scene_index.h"
#include "game/toolkit/nimbo_joystick.h"
#include "game/ui/cam_stick_control.h"

namespace {

using engine::SceneObject;
using ui::element;
using ui::filling;
using ui::image;
using ui::label;

constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kBackdrop{0.11f, 0.13f, 0.18f, 1.0f};  // behind the title and the icon sheet

// The camera sits behind and above the rig, looking down at it: the top of the portrait
// screen is world +Z, where the joystick's up steers.
constexpr glm::vec3 kCameraOffset{0.0f, 15.0f, -9.0f};
// The duel's camera looks down the field from behind the squad's line.
constexpr glm::vec3 kDuelCamera{0.0f, 21.0f, -14.0f};
constexpr glm::vec3 kDuelCameraTarget{0.0f, 0.0f, 5.0f};

// The follow camera: a stick at the origin carrying the camera (with the scene's ears).
void buildCameraRig(engine::Scene& scene) {
    SceneObject& stick = scene.create("CamStick");
    SceneObject& camera = scene.create("Main Camera", &stick);
    camera.transform().setLocalPosition(kCameraOffset);
    camera.transform().setLocalRotation(engine::lookRotation(-kCameraOffset));
    camera.addComponent<engine::Camera>().fieldOfView = 50.0f;
    camera.addComponent<engine::AudioListener>();
    stick.addComponent<CamStickControl>();
}

// Elements that follow 3D points (health bars) project through the camera that draws. Headless
// runs keep a render world, so they follow there too. The camera is looked up at each
// projection, so one made or replaced after the canvas is the one used.
std::optional<glm::vec3> throughMainCamera(const glm::vec3& world) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return std::nullopt;
    return camera->worldToScreenPoint(world);
}

// A screen canvas fitting the portrait layout to the screen.
SceneObject& screenCanvas(engine::Scene& scene, std::string name, int sortingOrder = 0) {
    SceneObject& o = scene.create(std::move(name));
    auto& canvas = o.addComponent<engine::Canvas>();
    canvas.sortingOrder = sortingOrder;
    canvas.worldToScreen = throughMainCamera;
    o.addComponent<engine::CanvasScaler>();
    return o;
}

// The touch area covering the screen, with the joystick's base and ball.
void buildJoystickCanvas(engine::Scene& scene) {
    SceneObject& canvas = screenCanvas(scene, "Canvas");
    SceneObject& area = filling(canvas, "JoystickArea");
    image(area, glm::vec4(0.0f), {}, true);  // invisible, but takes presses
    SceneObject& base = element(area, "JoystickBase", {.size = {320.0f, 320.0f}});
    image(base, {1.0f, 1.0f, 1.0f, 0.55f}, "Ring");
    SceneObject& ball = element(area, "JoystickBall", {.size = {140.0f, 140.0f}});
    image(ball, {1.0f, 1.0f, 1.0f, 0.8f}, "Circle");
    auto& joystick = area.addComponent<NimboJoystick>();
    joystick.joystickRect = base.getComponent<engine::RectTransform>();
    joystick.ballRect = ball.getComponent<engine::RectTransform>();
}

// What the player sees while the game starts and between levels: the title on a backdrop.
void buildTitleCard(engine::Scene& scene, std::string name) {
    SceneObject& canvas = screenCanvas(scene, std::move(name));
    image(filling(canvas, "Backdrop"), kBackdrop, {}, true);
    label(filling(canvas, "Title"), 120.0f, kWhite).setText("Ring Squad");
}

// A health bar kept over a fighter's head, under the controls.
void buildHealthBar(engine::Scene& scene, SceneObject& fighter) {
    SceneObject& canvas = screenCanvas(scene, "HPPanel", -1);
    SceneObject& bar = element(canvas, "HPBar", {.size = {140.0f, 18.0f}});
    image(bar, {0.08f, 0.08f, 0.1f, 0.85f});
    auto& anchor = bar.addComponent<engine::WorldAnchor>();
    anchor.target = fighter;
    anchor.worldOffset = {0.0f, 2.6f, 0.0f};
    image(filling(bar, "Fill"), {0.3f, 0.85f, 0.35f, 1.0f}).fillMethod = engine::Image::FillMethod::Horizontal;
}

// The canvas that health bars and damage numbers live on, under the controls: bars for the
// squad and the boss as they are spawned, numbers rising from every hit.
void buildFeedbackPanels(engine::Scene& scene) {
    SceneObject& canvas = screenCanvas(scene, "FeedbackCanvas", -1);
    filling(canvas, "HPPanel").addComponent<HPPanel>().hpBarPrefab = engine::Templates::find(HPBar::kTemplate);
    filling(canvas, "DamageTextPanel").addComponent<DamageTextPanel>();
}

// A button of `size` at `at` from its parent's centre: a coloured plate with `text` on it.
engine::Button& textButton(std::string name, SceneObject& parent, glm::vec2 size, glm::vec2 at, glm::vec4 color,
                           std::string text, engine::Ref<engine::Label>* caption = nullptr) {
    SceneObject& o = element(parent, std::move(name), {.position = at, .size = size});
    image(o, color, {}, true);
    engine::Label& words = label(filling(o, "Text"), 60.0f, kWhite);
    words.setText(std::move(text));
    if (caption) *caption = words;
    return o.addComponent<engine::Button>();
}

// The pause button in the top-right corner, big enough for a thumb and clear of a phone's
// rounded corner, and the menu it opens over everything else.
void buildPauseMenu(engine::Scene& scene, const engine::ClipLibrary& clips) {
    SceneObject& canvas = screenCanvas(scene, "PauseCanvas", 10);
    canvas.addComponent<UiSounds>();
    auto& pause = canvas.addComponent<PauseMenu>();
    pause.clickSound = clips.get("button");

    SceneObject& button = element(canvas, "PauseButton", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-40.0f, -60.0f}, {150.0f, 150.0f}});
    image(button, {0.08f, 0.1f, 0.14f, 0.72f}, "Circle", true);
    image(element(button, "Icon", {.size = {84.0f, 84.0f}}), kWhite, "Icon/Pause");
    pause.pauseButton = button.addComponent<engine::Button>();

    // The backdrop takes every press, so nothing under the menu can be pressed while it shows.
    SceneObject& menu = filling(canvas, "PauseMenu");
    image(menu, {0.0f, 0.0f, 0.0f, 0.62f}, {}, true);
    pause.menu = menu;
    SceneObject& panel = element(menu, "Panel", {.size = {860.0f, 1180.0f}});
    image(panel, {0.13f, 0.15f, 0.2f, 0.97f}, {}, true);
    label(element(panel, "Title", {.position = {0.0f, 440.0f}, .size = {760.0f, 150.0f}}), 110.0f, kWhite).setText("Paused");

    constexpr glm::vec4 kGo{0.27f, 0.66f, 0.33f, 1.0f};
    constexpr glm::vec4 kOther{0.32f, 0.35f, 0.43f, 1.0f};
    pause.resumeButton = textButton("Resume", panel, {700.0f, 150.0f}, {0.0f, 250.0f}, kGo, "Resume");
    pause.restartButton = textButton("Restart", panel, {700.0f, 150.0f}, {0.0f, 70.0f}, kOther, "Restart");
    pause.quieterButton = textButton("Quieter", panel, {150.0f, 150.0f}, {-275.0f, -120.0f}, kOther, "\u2212");
    pause.louderButton = textButton("Louder", panel, {150.0f, 150.0f}, {275.0f, -120.0f}, kOther, "+");
    pause.volumeText = label(element(panel, "Volume", {.position = {0.0f, -120.0f}, .size = {380.0f, 150.0f}}), 56.0f, kWhite);
    pause.screenShakeButton = textButton("ScreenShake", panel, {700.0f, 130.0f}, {0.0f, -300.0f}, kOther, "",
                                         &pause.screenShakeText);
    pause.damageNumbersButton = textButton("DamageNumbers", panel, {700.0f, 130.0f}, {0.0f, -460.0f}, kOther,
                                           "", &pause.damageNumbersText);
}

void buildIntro(engine::Scene& scene) {
    buildTitleCard(scene, "TitleScreen");
    scene.create("IntroSceneManager").addComponent<IntroSceneManager>();
}

// Shown while the next scene loads; no game code runs in it.
void buildTransition(engine::Scene& scene) { buildTitleCard(scene, "TransitionScreen"); }

// The squad's container at `at`, steered through its own navigation agent, its first member
// `mainHero`.
SquadContainer& buildSquad(engine::Scene& scene, glm::vec3 at, SquadCard* mainHero) {
    SceneObject& squad = scene.create("SquadContainer");
    squad.transform().setPosition(at);
    squad.addComponent<engine::NavAgent>();
    auto& container = squad.addComponent<SquadContainer>();
    container.mainHero = mainHero;
    return container;
}

// The level's reports to the publisher kit, and its music, which stands on the camera, so the
// player hears it at its full volume, centred, wherever the squad goes (the camera rig must
// already be there; without one it stands at the origin).
void buildMusicAndReports(engine::Scene& scene, const engine::ClipLibrary& clips) {
    scene.create("InGameAnalytics").addComponent<InGameAnalytics>();
    SceneObject& music = scene.create("MusicManager", scene.find("Main Camera"));
    music.addComponent<MusicManager>().bgMusic = clips.get("music");
}

// The pickups and what they lead to: the spawner of experience gems and recruit pickups, the
// experience and level manager, and the squad's pickup volume on the squad built before.
void buildPickups(engine::Scene& scene) {
    auto& pickups = scene.create("CollectableManager").addComponent<CollectableManager>();
    pickups.expCollectable = engine::Templates::find(PickupTemplates::ExpCollectable);
    pickups.squadProvider = engine::Templates::find(PickupTemplates::SquadProvider);
    pickups.squadProviderTime = &FloatValue::Named("squadProviderTime");
    scene.create("PlayerLevelManager").addComponent<PlayerLevelManager>().expPerEnemy = &FloatValue::Named("expPerEnemy");
    if (SceneObject* squad = scene.find("SquadContainer")) PickupTemplates::addPickupVolume(*squad);
}

void buildGame(engine::Scene& scene, const engine::ClipLibrary& clips) {
    scene.create("EventManager").addComponent<EventManager>();
    scene.create("GameManager").addComponent<GameManager>();
    scene.create("UpgradeManager").addComponent<UpgradeManager>();
    engine::MeshRenderer& ground = Arena::build(scene);
    buildCameraRig(scene);
    buildSquad(scene, glm::vec3(0.0f), &SquadCard::FirstMember());
    SceneObject& chapter = scene.create("ChapterManager");
    auto& manager = chapter.addComponent<ChapterManager>();
    manager.enemySpawnCount = &FloatValue::Named("enemySpawnCount");
    manager.chapterEnemy = &FloatValue::Named("chapterEnemy");
    manager.enemySpawnInterval = &FloatValue::Named("enemySpawnInterval");
    manager.waveIncreaseSpeed = &FloatValue::Named("waveIncreaseSpeed");
    chapter.addComponent<ChapterGround>().ground = &ground;
    buildPickups(scene);  // after the chapter, whose kill count hears each death first
    buildFeedbackPanels(scene);
    buildJoystickCanvas(scene);
    buildMusicAndReports(scene, clips);
    Hud::build(scene);
    buildPauseMenu(scene, clips);
}

// The arena, the follow camera and the joystick, with a soldier the joystick walks and the
// camera follows, its health bar over its head: a press clicks, a tap without dragging shakes
// the camera.
void buildJoystickScene(engine::Scene& scene, const engine::ClipLibrary& clips) {
    Arena::build(scene);
    buildCameraRig(scene);
    buildJoystickCanvas(scene);
    SceneObject& soldier = scene.create("Soldier");
    const std::array materials{engine::Material::create(engine::Shader::Lit, {0.2f, 0.45f, 0.85f, 1.0f}),
                               engine::Material::create(engine::Shader::Lit, {0.96f, 0.78f, 0.62f, 1.0f}),
                               engine::Material::create(engine::Shader::Lit, {0.15f, 0.15f, 0.17f, 1.0f})};
    engine::CharacterRig::build(soldier, engine::RigDefinition::soldier(), materials);
    soldier.addComponent<engine::Animator>(engine::AnimGraph::build(engine::AnimatorController::fighter()));
    soldier.addComponent<engine::BlobShadow>();
    soldier.addComponent<JoystickWalker>().pressSound = clips.get("button");
    buildHealthBar(scene, soldier);
}

// Every built-in sprite, dark on light panels at 256 reference units above and in red at 128
// below: in the default 540x960 window, the 128 and 64 pixels a phone shows an icon at.
void buildIconsScene(engine::Scene& scene, const engine::ClipLibrary&) {
    SceneObject& canvas = scene.create("Canvas");
    canvas.addComponent<engine::Canvas>();
    canvas.addComponent<engine::CanvasScaler>();
    image(filling(canvas, "Backdrop"), kBackdrop, {}, true);
    const auto names = engine::builtInSpriteNames();
    // Rows of `columns` cells of `cell` units from `top` down, each icon on its own panel.
    auto grid = [&](int columns, float cell, float top, glm::vec4 color) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto column = static_cast<float>(i % static_cast<std::size_t>(columns));
            const auto row = static_cast<float>(i / static_cast<std::size_t>(columns));
            const glm::vec2 at{(column - (static_cast<float>(columns) - 1.0f) * 0.5f) * cell, top - (row + 0.5f) * cell};
            SceneObject& panel = element(canvas, "Panel", {.position = at, .size = glm::vec2(cell - 8.0f)});
            image(panel, {0.93f, 0.9f, 0.82f, 1.0f}, {}, true);
            image(element(panel, std::string(names[i]), {.size = glm::vec2(cell - 12.0f)}), color, std::string(names[i]));
        }
    };
    grid(4, 268.0f, 950.0f, {0.1f, 0.12f, 0.2f, 1.0f});
    grid(7, 140.0f, 950.0f - 5 * 268.0f - 30.0f, {0.85f, 0.25f, 0.2f, 1.0f});
}

// Two sides built from the cards meet in the middle of the arena under a fixed camera, with
// their health bars and damage numbers, until one side is down.
void buildDuelScene(engine::Scene& scene, const engine::ClipLibrary&) {
    scene.create("EventManager").addComponent<EventManager>();
    scene.create("GameManager").addComponent<GameManager>();
    Arena::build(scene);
    SceneObject& camera = scene.create("Main Camera");
    camera.transform().setPosition(kDuelCamera);
    camera.transform().setRotation(engine::lookRotation(kDuelCameraTarget - kDuelCamera));
    camera.addComponent<engine::Camera>().fieldOfView = 50.0f;
    camera.addComponent<engine::AudioListener>();
    buildFeedbackPanels(scene);
    SceneObject& canvas = screenCanvas(scene, "Canvas");
    auto& result = label(element(canvas, "Result", {{0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, -200.0f}, {1000.0f, 160.0f}}), 110.0f, kWhite);
    SquadContainer& container = buildSquad(scene, {0.0f, 0.0f, -6.0f}, SquadCard::GetAll().front());
    auto& driver = scene.create("DuelDriver").addComponent<DuelDriver>();
    driver.result = &result;
    driver.squad = &container;
}

// Every catalogue the scenes read, read now: a broken data file stops the program before any
// scene plays, not at the first level-up, whose panel is built inside a routine. The cards
// name templates, so it is called once those are registered.
void loadCatalogues() {
    SquadCard::FirstMember();
    Upgrade::GetAll();
    EnemyCard::All();
    ChapterData::GetAll();
    FloatValue::All();
}

struct DebugScene {
    std::string_view name;  // as --scene takes it
    const char* sceneName;
    int index;  // past the game's scenes, so no game code loads one by mistake
    void (*build)(engine::Scene&, const engine::ClipLibrary&);
};
constexpr std::array kDebugScenes{DebugScene{"joystick", "Joystick", 100, buildJoystickScene},
                                  DebugScene{"icons", "Icons", 101, buildIconsScene},
                                  DebugScene{"duel", "Duel", 102, buildDuelScene}};

}  // namespace

void registerScenes(engine::SceneManager& scenes, const engine::ClipLibrary& clips) {
    DamageText::RegisterTemplate();
    HPBar::RegisterTemplate();
    ProjectileTemplates::registerAll(clips);
    FighterTemplates::registerAll(clips);
    Hud::registerTemplates(clips);
    PickupTemplates::registerAll(clips);
    loadCatalogues();
    scenes.add(static_cast<int>(SceneIndex::Intro), "Intro", buildIntro);
    scenes.add(static_cast<int>(SceneIndex::Transition), "Transition", buildTransition);
    scenes.add(static_cast<int>(SceneIndex::Game), "Game", [&clips](engine::Scene& scene) { buildGame(scene, clips); });
    for (const DebugScene& s : kDebugScenes)
        scenes.add(s.index, s.sceneName, [build = s.build, &clips](engine::Scene& scene) { build(scene, clips); });
}

std::optional<int> debugSceneIndex(std::string_view name) {
    for (const DebugScene& s : kDebugScenes)
        if (s.name == name) return s.index;
    return std::nullopt;
}

std::string debugSceneNames() {
    std::string names;
    for (const DebugScene& s : kDebugScenes) names += (names.empty() ? "" : ", ") + std::string(s.name);
    return names;
}
