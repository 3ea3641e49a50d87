#include "game/ui/damage_text.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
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
    number->color_ = color;
    // The drift starts where the rectangle reads, put there once more as each of its steps is.
    number->driftFrom_ = number->rectT->screenPosition();
    number->driftTo_ = glm::vec2(s->x * (1.0f + r), s->y * kRise);
    number->drift_ = 0.0f;
    number->drifting_ = true;
    number->placeDrift(0.0f);
    const engine::Time& time = engine::Engine::get().time();
    number->fadeAt_ = time.time() + static_cast<double>(kShownFor);
    number->shownIn_ = time.frameCount();
    if (!number->live_) DamageTextPanel::Follow(*number);
    number->live_ = true;
}

void DamageText::placeDrift(float f) {
    rectT->setScreenPosition(driftFrom_ + (driftTo_ - driftFrom_) * std::clamp(f, 0.0f, 1.0f));
}

bool DamageText::Advance(const engine::Time& time) {
    if (!object().activeSelf()) {
        live_ = false;
        return false;
    }
    if (time.frameCount() == shownIn_) return true;  // shown before the panel's pass this frame
    const float dt = time.deltaTime();
    if (drifting_) {
        // "Not below 1" ends it, so a fraction that is not a number (no time in a frame with
        // none) ends it too; the step that ends it places nothing.
        drift_ += dt / kDriftTime;
        if (drift_ < 1.0f) placeDrift(drift_);
        else drifting_ = false;
    }
    if (!engine::Time::reached(time.time(), fadeAt_)) return true;
    // It shows transparent for one frame before it goes back.
    if (!(color_.a > 0.0f)) {
        live_ = false;
        object().setActive(false);
        return false;
    }
    color_.a = std::max(0.0f, color_.a - kFadeSpeed * dt);
    tMP_Text->color = color_;
    return true;
}
