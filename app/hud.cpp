#include "app/hud.h"

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "app/ui_elements.h"
#include "engine/assets/template.h"
#include "engine/audio/clip_library.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/vertical_layout.h"
#include "game/ui/chapter_area.h"
#include "game/ui/level_area.h"
#include "game/ui/level_complete_panel.h"
#include "game/ui/ui_sounds.h"
#include "game/ui/upgrade_button.h"
#include "game/ui/upgrade_panel.h"

namespace {

using engine::SceneObject;
using ui::element;
using ui::filling;
using ui::image;
using ui::label;
using ui::rect;

// Over the joystick's canvas (0), so an open panel takes the presses first.
constexpr int kSortingOrder = 10;

// The palette: dark slate panels, white text, gold for what asks to be picked.
constexpr glm::vec4 kShade{0.02f, 0.03f, 0.06f, 0.78f};       // behind the upgrade panel
constexpr glm::vec4 kResultShade{0.02f, 0.03f, 0.06f, 0.86f};  // behind the result
constexpr glm::vec4 kMeterBack{0.05f, 0.06f, 0.1f, 0.82f};
constexpr glm::vec4 kBarBack{0.2f, 0.23f, 0.32f, 1.0f};
constexpr glm::vec4 kExpFill{0.25f, 0.72f, 1.0f, 1.0f};
constexpr glm::vec4 kChapterFill{1.0f, 0.42f, 0.2f, 1.0f};
constexpr glm::vec4 kCardEdge{0.5f, 0.6f, 0.85f, 1.0f};
constexpr glm::vec4 kCardFace{0.13f, 0.16f, 0.25f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.8f, 0.2f, 1.0f};
constexpr glm::vec4 kIconInk{0.09f, 0.11f, 0.19f, 1.0f};
constexpr glm::vec4 kBadge{0.96f, 0.96f, 0.96f, 1.0f};
constexpr glm::vec4 kBadgeInk{0.12f, 0.32f, 0.72f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kMuted{0.74f, 0.79f, 0.9f, 1.0f};
constexpr glm::vec4 kTick{0.3f, 0.95f, 0.4f, 1.0f};
constexpr glm::vec4 kNextEdge{0.6f, 1.0f, 0.65f, 1.0f};
constexpr glm::vec4 kNextFace{0.12f, 0.55f, 0.22f, 1.0f};
constexpr glm::vec4 kRetryEdge{1.0f, 0.85f, 0.5f, 1.0f};
constexpr glm::vec4 kRetryFace{0.82f, 0.42f, 0.08f, 1.0f};

// A meter of the top strip: its name over a bar, on a dark plate.
struct Meter {
    SceneObject* root;
    engine::Image* fill;
    engine::Label* text;
};
// Two meters side by side from the left edge, leaving the top-right corner to the pause button.
constexpr float kMeterWidth = 410.0f;
Meter meter(SceneObject& canvas, std::string name, float x, glm::vec4 fillColor) {
    SceneObject& root = element(canvas, std::move(name), {{0.5f, 1.0f}, {0.5f, 0.5f}, {x, -120.0f}, {kMeterWidth, 150.0f}});
    image(root, kMeterBack);
    auto& text = label(element(root, "Text", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -8.0f}, {kMeterWidth - 40.0f, 76.0f}}),
                       60.0f, kWhite);
    SceneObject& bar = element(root, "Bar", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 20.0f}, {kMeterWidth - 40.0f, 42.0f}});
    image(bar, kBarBack);
    auto& fill = image(filling(bar, "Fill", 4.0f), fillColor);
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    return {&root, &fill, &text};
}

void buildMeters(SceneObject& canvas) {
    const Meter level = meter(canvas, "LevelArea", -315.0f, kExpFill);
    auto& levelArea = level.root->addComponent<LevelArea>();
    levelArea.fill = level.fill;
    levelArea.text = level.text;
    const Meter chapter = meter(canvas, "ChapterArea", 115.0f, kChapterFill);
    auto& chapterArea = chapter.root->addComponent<ChapterArea>();
    chapterArea.chapterFill = chapter.fill;
    chapterArea.chaptertext = chapter.text;
}

// A choice card: an edge round a dark face, the offer's icon on a gold disc at the left with
// the squad card's badge at its foot, its name and the change it makes to the right, the
// upgrade's level in the corner and the tick of a choice taken.
void buildUpgradeButton(SceneObject& root, const engine::AudioClipPtr& click) {
    rect(root, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {1000.0f, 360.0f}});
    image(root, kCardEdge, {}, true);
    root.addComponent<engine::Button>();
    image(filling(root, "Face", 7.0f), kCardFace);
    SceneObject& disc = element(root, "IconDisc", {{0.0f, 0.5f}, {0.5f, 0.5f}, {165.0f, 0.0f}, {250.0f, 250.0f}});
    image(disc, kGold, "Circle");
    auto& mainIcon = image(element(disc, "MainIcon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {156.0f, 156.0f}}), kIconInk);
    SceneObject& badge = element(root, "HeroBadge", {{0.0f, 0.5f}, {0.5f, 0.5f}, {262.0f, -94.0f}, {116.0f, 116.0f}});
    auto& badgeBack = image(badge, kBadge, "Circle");
    auto& heroIcon = image(element(badge, "HeroIcon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {78.0f, 78.0f}}), kBadgeInk);
    using engine::HorizontalAlign;
    using engine::VerticalAlign;
    auto& title = label(element(root, "Title", {{0.0f, 1.0f}, {0.0f, 1.0f}, {330.0f, -30.0f}, {560.0f, 160.0f}}), 60.0f,
                        kWhite, HorizontalAlign::Left, VerticalAlign::Top);
    auto& description =
        // From the foot up: an upgrade's one line under its two-line name, a squad card's longer
        // text rising into the room its one-line name leaves.
        label(element(root, "Description", {{0.0f, 0.0f}, {0.0f, 0.0f}, {330.0f, 40.0f}, {640.0f, 120.0f}}), 54.0f, kWhite,
              HorizontalAlign::Left, VerticalAlign::Bottom);
    auto& level = label(element(root, "Level", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-30.0f, -28.0f}, {200.0f, 60.0f}}), 46.0f,
                        kMuted, HorizontalAlign::Right, VerticalAlign::Top);
    auto& check = image(element(root, "Check", {{1.0f, 0.0f}, {1.0f, 0.0f}, {-30.0f, 26.0f}, {130.0f, 130.0f}}), kTick,
                        "Icon/Check");
    auto& button = root.addComponent<UpgradeButton>();
    button.title = &title;
    button.mainIcon = &mainIcon;
    button.heroIcon = &heroIcon;
    button.heroIconBack = &badgeBack;
    button.description = &description;
    button.level = &level;
    button.checkIcon = &check;
    button.clickSound = click;
}

void buildUpgradePanel(SceneObject& canvas, const engine::AudioClipPtr& fanfare) {
    SceneObject& panel = filling(canvas, "UpgradePanel");
    image(panel, kShade, {}, true);  // shields the joystick while the choice is open
    // Two lines of room: "Choose a Squadmate!" wraps.
    auto& title = label(element(panel, "Title", {{0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, -370.0f}, {1000.0f, 270.0f}}), 116.0f, kGold);
    // Under the title however tall the phone: the spare height goes below the cards.
    SceneObject& layout = element(panel, "Layout", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -530.0f}, {1000.0f, 1140.0f}});
    layout.addComponent<engine::VerticalLayout>().spacing = 30.0f;
    auto& upgradePanel = panel.addComponent<UpgradePanel>();
    upgradePanel.levelUpTextT = &title;
    upgradePanel.layout = &layout;
    upgradePanel.upgradeButtonPrefab = engine::Templates::find(Hud::kUpgradeButtonTemplate);
    upgradePanel.openSound = fanfare;
}

engine::Button& resultButton(SceneObject& panel, std::string name, const char* text, glm::vec4 edge, glm::vec4 face) {
    SceneObject& root = element(panel, std::move(name), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -230.0f}, {780.0f, 210.0f}});
    image(root, edge, {}, true);
    image(filling(root, "Face", 8.0f), face);
    label(filling(root, "Text", 8.0f), 86.0f, kWhite).setText(text);
    return root.addComponent<engine::Button>();
}

void buildLevelCompletePanel(SceneObject& canvas, const engine::AudioClipPtr& click) {
    SceneObject& panel = filling(canvas, "LevelCompletePanel");
    image(panel, kResultShade, {}, true);
    auto& word = label(element(panel, "State", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 250.0f}, {1060.0f, 260.0f}}), 180.0f, kWhite);
    auto& result = panel.addComponent<LevelCompletePanel>();
    result.text_state = &word;
    result.button_success = &resultButton(panel, "ButtonSuccess", "NEXT CHAPTER", kNextEdge, kNextFace);
    result.button_fail = &resultButton(panel, "ButtonFail", "TRY AGAIN", kRetryEdge, kRetryFace);
    result.clickSound = click;
}

}  // namespace

namespace Hud {

void registerTemplates(const engine::ClipLibrary& clips) {
    const engine::AudioClipPtr click = clips.get("button");
    const engine::AudioClipPtr fanfare = clips.get("levelUp");
    engine::Templates::add(kUpgradeButtonTemplate, [click](SceneObject& root) { buildUpgradeButton(root, click); });
    engine::Templates::add(kCanvasTemplate, [click, fanfare](SceneObject& root) {
        auto& canvas = root.addComponent<engine::Canvas>();
        canvas.sortingOrder = kSortingOrder;
        root.addComponent<engine::CanvasScaler>();
        root.addComponent<UiSounds>();
        buildMeters(root);
        // Later children draw over earlier ones: the result over everything.
        buildUpgradePanel(root, fanfare);
        buildLevelCompletePanel(root, click);
    });
}

void build(engine::Scene& scene) {
    const engine::Template* hud = engine::Templates::find(kCanvasTemplate);
    if (!hud) return;
    // Under a plain root of this scene: the canvas below it is still a root canvas.
    hud->instantiate(&scene.create("HUD"));
}

}  // namespace Hud
