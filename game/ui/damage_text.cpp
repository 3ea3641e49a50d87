#include "game/ui/damage_text.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/toolkit/nimbo_engine.h"
#include "game/ui/damage_text_panel.h"

namespace {
constexpr int kPoolSize = 50;
constexpr float kShownFor = 0.3f;       // seconds at full colour
constexpr float kFadeSpeed = 3.0f;      // alpha per second
constexpr float kDriftTime = 0.5f;      // seconds
constexpr float kRise = 1.02f;          // of the screen height coordinate
constexpr float kMostSideways = 0.05f;  // of the screen width coordinate
}  // namespace

void DamageText::RegisterTemplate() {
    engine::Templates::add(kTemplate, [](engine::SceneObject& root) {
        root.addComponent<engine::RectTransform>().sizeDelta = {160.0f, 64.0f};
        engine::SceneObject& text = root.createChild("Text");
        text.addComponent<engine::RectTransform>().sizeDelta = {160.0f, 64.0f};
        engine::Label& label = text.addComponent<engine::Label>();
        label.style.fontSize = 48.0f;
        label.style.wrap = false;
        root.addComponent<DamageText>();
    });
}

void DamageText::onCreate() {
    rectT = object().getComponent<engine::RectTransform>();
    tMP_Text = object().getComponentInChildren<engine::Label>();
}

void DamageText::onDestroy() {
    // A copy goes only with its scene: the next level's first number makes a new pool under its
    // own panel.
    poolPrefab.reset();
}

engine::SceneObject* DamageText::freeCopy() {
    if (!poolPrefab) {
        engine::RectTransform* panel = DamageTextPanel::rectT();
        const engine::Template* prefab = engine::Templates::find(kTemplate);
        if (!panel || !prefab) return nullptr;
        poolPrefab = std::make_unique<PoolPrefab>();
        poolPrefab->prefab = prefab;
        poolPrefab->poolCount = kPoolSize;
        poolPrefab->CreatePool(&panel->object(), true);
    }
    return poolPrefab->GetObjFromPool();
}

void DamageText::Activate(const glm::vec3& pos, std::string_view text, glm::vec4 color) {
    DamageText* number = GetFromPool<DamageText>();
    if (!number || !number->rectT || !number->tMP_Text) return;
    const engine::Canvas* canvas = number->object().getComponentInParent<engine::Canvas>();
    const std::optional<glm::vec3> s = canvas && canvas->worldToScreen ? canvas->worldToScreen(pos) : std::nullopt;
    if (!s) return;  // nothing to project through: no number rather than one in a corner
    // Drawn even for a number the player turned off, so the setting leaves the run's other
    // random draws, and a seeded run, as they were.
    const float r = engine::Engine::get().random().range(-kMostSideways, kMostSideways);
    if (!DamageTextPanel::numbersShown) return;
    number->rectT->setScreenPosition(glm::vec2(*s));
    number->tMP_Text->setText(std::string(text));
    number->tMP_Text->color = color;
    number->object().setActive(true);
    number->startRoutine(number->LerpAlpha());
    NimboEngine::Move_OverTime(number->object(), glm::vec3(s->x * (1.0f + r), s->y * kRise, s->z), kDriftTime);
}

engine::Routine DamageText::LerpAlpha() {
    glm::vec4 color = tMP_Text->color;
    co_await engine::Wait::seconds(kShownFor);
    while (color.a > 0.0f) {
        color.a = std::max(0.0f, color.a - kFadeSpeed * engine::Engine::get().time().deltaTime());
        tMP_Text->color = color;
        co_await engine::Wait::nextFrame();
    }
    object().setActive(false);
}
