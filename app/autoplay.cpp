#include "app/autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "app/arena.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/combat/agent.h"
#include "game/combat/boss.h"
#include "game/combat/team.h"
#include "game/core/event_manager.h"
#include "game/core/game_layers.h"
#include "game/core/game_manager.h"
#include "game/core/scene_index.h"
#include "game/squad/squad_container.h"
#include "game/toolkit/nimbo_joystick.h"
#include "game/ui/level_complete_panel.h"
#include "game/ui/pause_menu.h"
#include "game/ui/upgrade_button.h"
#include "game/ui/upgrade_panel.h"

namespace {

// How a person's hands go, in seconds of game time.
constexpr float kThinkLeast = 0.12f;  // between two looks at the fight
constexpr float kThinkMost = 0.22f;
constexpr float kTapHold = 0.07f;     // a tap's press to its release
constexpr float kChoiceLeast = 0.25f; // from a choice taking clicks to the tap on it
constexpr float kChoiceMost = 0.7f;
constexpr float kResultLeast = 0.4f;  // from the result button's full size to the press
constexpr float kResultMost = 1.0f;
constexpr float kSecondTapLeast = 0.08f;  // a double tap's gap
constexpr float kSecondTapMost = 0.25f;
constexpr float kRetry = 1.0f;        // a tap that changed nothing is tried again this much later
// A thumb's speed across the glass, in pixels per second of a 1080-pixel-wide screen.
constexpr float kThumbSpeed = 2400.0f;

// The field, in world units and weights.
constexpr float kThreatRadius = 9.0f;   // enemies farther than this are left alone
constexpr float kThreatWeight = 3.0f;
constexpr float kOrbit = 0.7f;          // how much of the push away turns sideways
constexpr float kPickupRadius = 14.0f;  // pickups are looked for this far
constexpr float kPickupWeight = 1.0f;
constexpr float kRecruitRadius = 20.0f;
constexpr float kRecruitWeight = 4.5f;
constexpr float kTakenRadius = 1.2f;    // a pickup this near is being taken already
constexpr float kWallMargin = 7.0f;
constexpr float kWallWeight = 4.0f;
constexpr float kObstacleMargin = 2.5f;
constexpr float kObstacleWeight = 3.0f;
constexpr float kCentreWeight = 0.15f;
// The boss: kept between these distances, inside the squad's reach and outside its own.
constexpr float kBossNear = 4.0f;
constexpr float kBossFar = 6.5f;
constexpr float kBossWeight = 3.0f;
// A boss left standing lets the waves pile up, so the bot seeks it harder the longer it stands:
// one more weight every this many seconds, up to the most. A person, too, goes for it at last.
constexpr float kBossRamp = 40.0f;
constexpr float kBossWeightMost = 10.0f;
constexpr std::size_t kMostSeen = 256;  // colliders looked at per query

struct Circle {
    glm::vec2 centre;
    float radius;
};

// The arena's obstacles as the bot avoids them: each in the circle round its footprint.
const std::vector<Circle>& obstacles() {
    static const std::vector<Circle> circles = [] {
        std::vector<Circle> out;
        const engine::NavArena arena = Arena::navArena();
        for (const engine::NavBox& b : arena.boxes)
            out.push_back({{b.center.x, b.center.z}, 0.5f * glm::length(glm::vec2(b.size.x, b.size.z))});
        for (const engine::NavCylinder& c : arena.cylinders) out.push_back({{c.base.x, c.base.z}, c.radius});
        return out;
    }();
    return circles;
}

glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

// The side turn of a push: a quarter turn about the up axis.
glm::vec3 sideways(glm::vec3 v) { return {-v.z, 0.0f, v.x}; }

template <class T>
T* componentOn(const engine::Scene& scene, const char* name) {
    engine::SceneObject* o = scene.find(name);
    return o ? o->getComponent<T>() : nullptr;
}

engine::ScreenRect rectOf(const engine::SceneObject& o) {
    const auto* rect = o.getComponent<engine::RectTransform>();
    return rect ? rect->screenRect() : engine::ScreenRect{};
}

// The visible button of the result panel, if it has shown one.
engine::Button* shownResultButton(const LevelCompletePanel& panel) {
    for (engine::Button* b : {panel.button_success, panel.button_fail})
        if (b && b->object().activeInHierarchy()) return b;
    return nullptr;
}

}  // namespace

Autoplay::Autoplay(engine::Engine& engine, engine::Input& input, std::uint64_t seed, AutoplayHabits habits)
    : engine_(engine),
      input_(input),
      // Its own stream, apart from the game's: the same seed gives other numbers than the game draws.
      random_(seed ^ 0x9E3779B97F4A7C15ull),
      habits_(habits),
      fighterMask_(engine::Layers::mask(GameLayers::Attackable)),
      pickupMask_(engine::Layers::mask(GameLayers::Pickup)),
      recruitMask_(engine::Layers::mask(GameLayers::RecruitPickup)) {
    taps_.reserve(8);
    engine_.scenes().loaded.add(engine::Delegate<const engine::Scene&>::of<&Autoplay::onSceneLoaded>(this));
}

Autoplay::~Autoplay() {
    engine_.scenes().loaded.remove(engine::Delegate<const engine::Scene&>::of<&Autoplay::onSceneLoaded>(this));
    // The hub's events are emptied when a game scene unloads; a bot that goes first takes
    // itself off them.
    EventManager::onBossSpawned.remove<&Autoplay::onBossSpawned>(this);
}

void Autoplay::onBossSpawned(Boss* boss) {
    boss_ = boss;
    bossSince_ = engine_.time().time();
}

void Autoplay::onSceneLoaded(const engine::Scene& scene) {
    if (scene.index() != static_cast<int>(SceneIndex::Game)) return;
    panel_ = componentOn<UpgradePanel>(scene, "UpgradePanel");
    result_ = componentOn<LevelCompletePanel>(scene, "LevelCompletePanel");
    pause_ = componentOn<PauseMenu>(scene, "PauseCanvas");
    joystick_ = componentOn<NimboJoystick>(scene, "JoystickArea");
    boss_ = {};
    // The scene's creation steps have run, so its hub is the one this level raises on.
    EventManager::onBossSpawned.add<&Autoplay::onBossSpawned>(this);
    // A new level: the fingers start over. A finger still down is the game's to forget with the
    // scene it pressed in, but lifting it keeps down and up alternating.
    releaseStick();
    dropPendingTaps();
    orbit_ = random_.value() < 0.5f ? -1.0f : 1.0f;
    resultPressAt_.reset();
    resultPressed_ = false;
    choiceSet_ = {};
}

float Autoplay::screenScale() const { return input_.screenSize().x / 1080.0f; }

glm::vec2 Autoplay::cornerFrom() const {
    const glm::vec2 screen = input_.screenSize();
    glm::vec2 from = screen * glm::vec2(0.75f, 0.85f);
    if (const PauseMenu* pause = pause_.get())
        if (const engine::Button* button = pause->pauseButton.get()) {
            const engine::ScreenRect r = rectOf(button->object());
            const float margin = 60.0f * screenScale();
            from = glm::min(from, glm::min(r.min(), r.max()) - margin);
        }
    return from;
}

bool Autoplay::allowed(glm::vec2 pixel) const {
    const glm::vec2 from = cornerFrom();
    return pixel.x < from.x || pixel.y < from.y;
}

void Autoplay::afterFrame() {
    const double now = engine_.time().time();
    look();
    const bool menuOpen = pause_ && pause_->isOpen();
    if (!menuOpen) resumeTapAt_.reset();
    switch (sight_) {
    case Sight::Fight:
        steer(now);
        break;
    case Sight::Choice:
        releaseStick();
        if (menuOpen) resume(now);
        else choose(now);
        break;
    case Sight::Result:
        releaseStick();
        pressResult(now);
        break;
    case Sight::Nothing:
        releaseStick();
        break;
    }
    runTaps(now);
    lastFrameAt_ = now;
}

void Autoplay::look() {
    choiceReady_ = false;
    resultReady_ = false;
    const bool inLevel = engine_.scenes().active().index() == static_cast<int>(SceneIndex::Game) && panel_;
    if (!inLevel) {
        sight_ = Sight::Nothing;
        return;
    }
    if (const LevelCompletePanel* result = result_.get(); result && result->object().activeInHierarchy()) {
        sight_ = Sight::Result;
        if (const engine::Button* b = shownResultButton(*result))
            resultReady_ = b->object().transform().localScale().x >= 1.0f && !result->reloading();
        return;
    }
    const UpgradePanel& panel = *panel_;
    const bool choosing = panel.object().activeInHierarchy() &&
                          (panel.choice() == UpgradePanel::Choice::Upgrades || panel.choice() == UpgradePanel::Choice::Squads);
    if (choosing || (pause_ && pause_->isOpen())) {
        sight_ = Sight::Choice;
        if (choosing) {
            const std::vector<UpgradeButton*> buttons = panel.buttons();
            choiceReady_ = !buttons.empty() && std::all_of(buttons.begin(), buttons.end(), [](const UpgradeButton* b) {
                return b->button && b->button->interactable;
            });
        }
        return;
    }
    const bool running = !GameManager::isPaused() && !GameManager::isFinished() && SquadContainer::instance.get();
    sight_ = running ? Sight::Fight : Sight::Nothing;
}

void Autoplay::releaseStick() {
    if (!stickDown_) return;
    input_.pointerUp(kStickFinger, stickAt_);
    stickDown_ = false;
}

void Autoplay::steer(double now) {
    if (!stickDown_) {
        // The thumb comes down low in the middle of the screen, a little off each time.
        const glm::vec2 screen = input_.screenSize();
        // Across first, then up: one draw per statement, in the same order on every compiler.
        const float across = random_.range(0.38f, 0.62f);
        const float up = random_.range(0.16f, 0.28f);
        stickHome_ = screen * glm::vec2(across, up);
        stickAt_ = stickAim_ = stickHome_;
        input_.pointerDown(kStickFinger, stickAt_);
        stickDown_ = true;
        nextThinkAt_ = now;
        return;  // the press lands first; the thumb moves from the next frame
    }
    if (now >= nextThinkAt_) think(now);
    moveStick(now);
}

void Autoplay::think(double now) {
    nextThinkAt_ = now + random_.range(kThinkLeast, kThinkMost);
    const glm::vec3 force = fieldAt(flat(SquadContainer::Pos), now);
    const float strength = glm::length(force);
    // With nothing to flee or fetch it keeps going as it went, as a person does.
    if (strength > 1e-3f) {
        const glm::vec3 wanted = force / strength;
        const glm::vec3 blended = glm::length(heading_) > 0.0f ? heading_ * 0.4f + wanted * 0.6f : wanted;
        const float length = glm::length(blended);
        heading_ = length > 1e-4f ? blended / length : wanted;
    } else if (glm::length(heading_) == 0.0f) {
        const float angle = random_.range(0.0f, 6.2831853f);
        heading_ = {engine::math::cos(angle), 0.0f, engine::math::sin(angle)};
    }
    // Only the stick's direction counts; the thumb stays within the base, as a thumb does.
    const float maxDelta = joystick_ && joystick_->maxDeltaMag > 0.0f ? joystick_->maxDeltaMag : 100.0f * screenScale();
    const float reach = maxDelta * random_.range(0.7f, 0.95f);
    // The stick's horizontal axis walks world X, its vertical one world Z.
    const glm::vec2 aim = stickHome_ + glm::vec2(heading_.x, heading_.z) * reach;
    if (allowed(aim)) stickAim_ = aim;
}

glm::vec3 Autoplay::fieldAt(const glm::vec3& at, double now) {
    std::array<engine::Collider*, kMostSeen> seen{};
    glm::vec3 force(0.0f);

    // Away from the enemies near the squad, turned sideways to circle them.
    const std::size_t count = std::min(engine::Physics::overlapSphere(at, kThreatRadius, fighterMask_, true, seen), kMostSeen);
    glm::vec3 away(0.0f);
    float threat = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        IAttackable* enemy = Agent::attackableOf(*seen[i]);
        if (!enemy || enemy->GetTeam() != static_cast<int>(Team::Enemy) || enemy->IsDeath()) continue;
        const glm::vec3 d = flat(at - enemy->GetPos());
        const float distance = std::max(glm::length(d), 0.3f);
        const float nearness = std::max(0.0f, (kThreatRadius - distance) / kThreatRadius);
        const float w = nearness * nearness;
        away += d / distance * w;
        threat += w;
    }
    force += (away + sideways(away) * (kOrbit * orbit_)) * kThreatWeight;
    if (Boss* boss = boss_.get(); boss && !boss->IsDeath()) {
        const glm::vec3 d = flat(boss->GetPos() - at);
        const float distance = glm::length(d);
        const float weight = std::min(kBossWeight + static_cast<float>(now - bossSince_) / kBossRamp, kBossWeightMost);
        if (distance > kBossFar) force += d / distance * weight;
        else if (distance < kBossNear && distance > 1e-4f) force -= d / distance * (2.0f * weight);
    }

    // Toward the nearest pickup lying there, harder for a recruit; the experience is left for
    // later while enemies press close.
    const auto nearest = [&](std::uint32_t mask, float radius) -> std::optional<glm::vec3> {
        const std::size_t n = std::min(engine::Physics::overlapSphere(at, radius, mask, true, seen), kMostSeen);
        std::optional<glm::vec3> best;
        float bestDistance = radius;
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec3 d = flat(seen[i]->object().transform().position() - at);
            const float distance = glm::length(d);
            if (distance > kTakenRadius && distance < bestDistance) {
                bestDistance = distance;
                best = d / distance;
            }
        }
        return best;
    };
    if (const std::optional<glm::vec3> recruit = nearest(recruitMask_, kRecruitRadius))
        force += *recruit * kRecruitWeight;
    if (const std::optional<glm::vec3> pickup = nearest(pickupMask_, kPickupRadius))
        force += *pickup * (kPickupWeight / (1.0f + 2.0f * threat));

    // Off the walls and round the obstacles.
    const float half = Arena::kFieldSize * 0.5f;
    const auto wall = [](float room) {
        const float closeness = std::max(0.0f, (kWallMargin - room) / kWallMargin);
        return closeness * closeness * kWallWeight;
    };
    force.x += wall(half - at.x) * -1.0f + wall(half + at.x);
    force.z += wall(half - at.z) * -1.0f + wall(half + at.z);
    for (const Circle& o : obstacles()) {
        const glm::vec3 d(at.x - o.centre.x, 0.0f, at.z - o.centre.y);
        const float distance = glm::length(d);
        const float room = distance - o.radius;
        if (room >= kObstacleMargin || distance < 1e-4f) continue;
        const float closeness = (kObstacleMargin - std::max(room, 0.0f)) / kObstacleMargin;
        const glm::vec3 out = d / distance;
        // Half out, half round it, so it slides past instead of stopping in front.
        force += (out + sideways(out) * orbit_) * (closeness * closeness * kObstacleWeight);
    }
    // A faint pull home: the open middle leaves the most ways out.
    force -= at / half * kCentreWeight;
    return force;
}

void Autoplay::moveStick(double now) {
    const float step = kThumbSpeed * screenScale() * static_cast<float>(now - lastFrameAt_);
    const glm::vec2 to = stickAim_ - stickAt_;
    const float distance = glm::length(to);
    if (distance < 0.5f) return;
    stickAt_ = distance <= step ? stickAim_ : stickAt_ + to / distance * step;
    input_.pointerMove(kStickFinger, stickAt_);
}

void Autoplay::tapOn(const engine::SceneObject& target, double at) {
    const engine::ScreenRect r = rectOf(target);
    // Somewhere in the middle half of the button, where a finger aims; across drawn first.
    const glm::vec2 size = r.size * r.scale;
    const float across = random_.range(0.25f, 0.75f);
    const float up = random_.range(0.25f, 0.75f);
    const glm::vec2 pixel = r.origin + size * glm::vec2(across, up);
    if (!allowed(pixel)) return;
    taps_.push_back({pixel, at, false});
}

void Autoplay::choose(double now) {
    const std::vector<UpgradeButton*> buttons = panel_->buttons();
    if (buttons.empty()) return;
    engine::SceneObject& first = buttons.front()->object();
    if (choiceSet_.get() != &first) {
        // A new choice: which card to take, and how hastily.
        choiceSet_ = first;
        const std::size_t pick = static_cast<std::size_t>(random_.range(0, static_cast<int>(buttons.size())));
        choiceButton_ = buttons[pick]->object();
        choiceTapAt_.reset();
        choiceTapped_ = hastyTapped_ = false;
        hasty_ = random_.value() < habits_.earlyTap;
        doubleTap_ = random_.value() < habits_.doubleTap;
        dropPendingTaps();
    }
    engine::SceneObject* target = choiceButton_.get();
    if (!target) return;
    const UpgradeButton* button = target->getComponent<UpgradeButton>();
    // What a person sees: a card still shrinking from twice its size is on its way in (and
    // must take no tap); one at rest and not greyed out takes it.
    const float scale = target->transform().localScale().x;
    const bool springing = scale > 0.0f && scale > UpgradePanel::targetScale.x + 0.01f;
    const bool clickable = !springing && scale > 0.0f && button && button->button && button->button->interactable;
    if (hasty_ && !hastyTapped_ && springing) {
        tapOn(*target, now);
        hastyTapped_ = true;
    }
    if (!clickable) return;
    // A moment to read the card before the finger comes down.
    if (!choiceTapAt_) choiceTapAt_ = now + random_.range(kChoiceLeast, kChoiceMost);
    if (!choiceTapped_) {
        if (now < *choiceTapAt_) return;
        tapOn(*target, now);
        if (doubleTap_) tapOn(*target, now + kTapHold + random_.range(kSecondTapLeast, kSecondTapMost));
        choiceTapped_ = true;
        choiceRetryAt_ = now + kRetry;
    } else if (now >= choiceRetryAt_ && taps_.empty()) {
        // Still open and the button still takes clicks: the tap missed; try again.
        tapOn(*target, now);
        choiceRetryAt_ = now + kRetry;
    }
}

void Autoplay::pressResult(double now) {
    const LevelCompletePanel& result = *result_;
    const engine::Button* button = shownResultButton(result);
    if (!button || !resultReady_) {
        if (!result.reloading()) resultPressAt_.reset();
        return;
    }
    if (!resultPressAt_) resultPressAt_ = now + random_.range(kResultLeast, kResultMost);
    if (resultPressed_ || now < *resultPressAt_) return;
    tapOn(button->object(), now);
    if (random_.value() < habits_.resultTwice)
        tapOn(button->object(), now + kTapHold + random_.range(kSecondTapLeast, kSecondTapMost));
    resultPressed_ = true;
}

void Autoplay::resume(double now) {
    const engine::Button* resume = pause_->resumeButton.get();
    if (!resume) return;
    if (!resumeTapAt_) resumeTapAt_ = now + random_.range(kChoiceLeast, kChoiceMost);
    if (now < *resumeTapAt_ || !taps_.empty()) return;
    tapOn(resume->object(), now);
    resumeTapAt_ = now + kRetry;
}

void Autoplay::dropPendingTaps() {
    // A finger already down still lifts, so downs and ups keep alternating.
    std::erase_if(taps_, [](const Tap& tap) { return !tap.down; });
}

void Autoplay::runTaps(double now) {
    if (taps_.empty()) return;
    Tap& tap = taps_.front();
    if (!tap.down) {
        if (now < tap.downAt) return;
        input_.pointerDown(kTapFinger, tap.at);
        tap.down = true;
        return;
    }
    if (now < tap.downAt + kTapHold) return;
    input_.pointerUp(kTapFinger, tap.at);
    taps_.erase(taps_.begin());
}
