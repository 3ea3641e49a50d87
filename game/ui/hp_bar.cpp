#include "game/ui/hp_bar.h"

#include <algorithm>

#include "engine/assets/template.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/world_anchor.h"
#include "game/combat/agent.h"
#include "game/toolkit/nimbo_engine.h"

namespace {
constexpr float kGlideRate = 10.0f;    // share of the remaining distance closed per second
constexpr float kGoneAfter = 1.0f;     // seconds after the fighter's death
constexpr float kOverHead = 2.5f;      // world units above the fighter's feet
}  // namespace

void HPBar::RegisterTemplate() {
    engine::Templates::add(kTemplate, [](engine::SceneObject& root) {
        root.addComponent<engine::RectTransform>().sizeDelta = {120.0f, 16.0f};
        engine::Image& frame = root.addComponent<engine::Image>();
        frame.color = {0.08f, 0.08f, 0.1f, 0.85f};
        frame.raycastTarget = false;
        engine::SceneObject& fill = root.createChild("Fill");
        auto& rect = fill.addComponent<engine::RectTransform>();
        rect.anchorMin = {0.0f, 0.0f};
        rect.anchorMax = {1.0f, 1.0f};
        rect.sizeDelta = {-4.0f, -4.0f};  // a thin frame shows round the fill
        engine::Image& image = fill.addComponent<engine::Image>();
        image.fillMethod = engine::Image::FillMethod::Horizontal;
        image.raycastTarget = false;
        root.addComponent<engine::WorldAnchor>().worldOffset = {0.0f, kOverHead, 0.0f};
        root.addComponent<HPBar>().fillImage = &image;
    });
}

void HPBar::Prepare(Agent* agent, glm::vec4 color, bool track, float scale) {
    recT = object().getComponent<engine::RectTransform>();
    transform().setLocalScale(glm::vec3(scale));
    agent_ = agent;
    continuesTrack = track;
    agent->onHpRatioChanged.add<&HPBar::onHpRatioChanged>(this);
    agent->onDie.add<&HPBar::onDie>(this);
    if (fillImage) {
        fillImage->setFillAmount(1.0f);
        fillImage->color = color;
    }
    // The glide over the fighter: its root projected each late frame, after everything moved.
    anchor_ = object().getComponent<engine::WorldAnchor>();
    if (!anchor_) anchor_ = &object().addComponent<engine::WorldAnchor>();
    anchor_->target = agent->object();
    anchor_->followRate = kGlideRate;
    // The template's height over the head is for a bar of scale 1: the boss's bar, twice as
    // big, rides over a fighter twice as tall.
    anchor_->worldOffset *= scale;
}

void HPBar::onHpRatioChanged(float ratio) {
    if (fillImage) fillImage->setFillAmount(std::max(ratio, 0.0f));
}

void HPBar::onDie() {
    if (fillImage) fillImage->setFillAmount(0.0f);
    if (Agent* agent = agent_.get()) {
        agent->onHpRatioChanged.remove<&HPBar::onHpRatioChanged>(this);
        agent->onDie.remove<&HPBar::onDie>(this);
    }
    engine::SceneObject& bar = object();
    NimboEngine::Delay(kGoneAfter, NimboEngine::Action(bar, [&bar] { bar.destroy(); }));
}
