#pragma once
// The game scene's HUD canvas, over the joystick: the level and chapter meters along the top,
// the upgrade panel (level-ups and squadmate choices) and the result panel. Laid out for the
// 1080x1920 portrait reference and read at a glance on a phone: large text on dark panels,
// the offers' icons on bright discs. The meters take no presses, so a drag that starts on
// them still steers; an open panel takes every press, so none reaches the joystick.

namespace engine {
class ClipLibrary;
class Scene;
}  // namespace engine

namespace Hud {

inline constexpr const char* kCanvasTemplate = "HudCanvas";
inline constexpr const char* kUpgradeButtonTemplate = "UpgradeButton";

// Registers the HUD's templates: the canvas and the upgrade panel's choice button, with the
// "button" click and the "levelUp" fanfare from `clips`.
void registerTemplates(const engine::ClipLibrary& clips);

// Builds the HUD canvas at the root of `scene`, which must be the active scene (the one being
// built); needs registerTemplates first.
void build(engine::Scene& scene);

}  // namespace Hud
