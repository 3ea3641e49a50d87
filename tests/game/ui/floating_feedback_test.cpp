// The feedback that follows fighters on screen: health bars over the squad and the boss, and
// damage numbers that rise from hits and fade.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/template.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/world_anchor.h"
#include "game/combat/agent_stats.h"
#include "game/combat/boss.h"
#include "game/core/event_manager.h"
#include "game/squad/squad.h"
#include "game/ui/damage_text.h"
#include "game/ui/damage_text_panel.h"
#include "game/ui/hp_bar.h"
#include "game/ui/hp_panel.h"
#include "tests/support/engine_fixture.h"

namespace {

// Spawn events and hits are raised by hand, and the tests read what appears by searching the scene
// for bars and numbers. The fixture builds one canvas with both panels on it, and fighters whose
// stats it owns. Time moves only through frames of 1/64 s, so each wait is a frame count. The
// hub's events and the numbers setting are static and shared with other tests, so the destructor
// puts them back. A template has to be registered before the panel that uses it is set up.
class FloatingFeedbackTest : public testsupport::EngineTest {
protected:
    FloatingFeedbackTest() {
        // Screen pixels straight from the world's x and y: the bar's target is easy to tell.
        canvasObject.addComponent<engine::Canvas>().worldToScreen = [](const glm::vec3& p) {
            // The optional is always filled, so every point counts as drawable and none is dropped
            // as off screen.
            return std::optional<glm::vec3>(p);
        };
        engine::Templates::add("FloatingFeedbackTest/HPBar", [](engine::SceneObject& root) {
            root.addComponent<engine::RectTransform>().sizeDelta = {100, 10};
            engine::SceneObject& fill = root.createChild("Fill");
            fill.addComponent<engine::RectTransform>();
            root.addComponent<engine::WorldAnchor>().worldOffset = {0, 10, 0};  // over the head
            root.addComponent<HPBar>().fillImage = &fill.addComponent<engine::Image>();
        });
        // Registered before DamageTextPanel is added below, so the template is there whenever the
        // pool first fills.
        DamageText::RegisterTemplate();
        engine::SceneObject& bars = scene().create("HPPanel", &canvasObject);
        bars.addComponent<engine::RectTransform>();
        bars.addComponent<HPPanel>().hpBarPrefab = engine::Templates::find("FloatingFeedbackTest/HPBar");
        engine::SceneObject& numbers = scene().create("DamageTextPanel", &canvasObject);
        numbers.addComponent<engine::RectTransform>();
        numbers.addComponent<DamageTextPanel>();
    }
    // The spawn handlers belong to this scene's panels; left in the static lists, they would still
    // be there when the next test raises the same events.
    ~FloatingFeedbackTest() override {
        DamageTextPanel::numbersShown = true;
        EventManager::onHeroSpawned.clear();
        EventManager::onBossSpawned.clear();
        EventManager::onPause.clear();
    }

    // Default AgentStats are what the tests' damage figures rest on: full health is 100, so 70
    // damage leaves 0.3 of the bar.
    template <class T>
    T& fighter(Team team, glm::vec3 at) {
        engine::SceneObject& o = make("Fighter");
        o.transform().setPosition(at);
        T& f = o.addComponent<T>();
        stats.push_back(std::make_unique<AgentStats>());
        // The fighter gets a raw pointer. Each AgentStats has its own allocation, so the pointer
        // holds when a second fighter makes the vector grow.
        f.Prepare(nullptr, stats.back().get(), team);
        return f;
    }
    // Keeps the scene's order, in which the bar made first comes first; the squad and boss test
    // relies on that to tell the two apart.
    std::vector<HPBar*> bars() {
        std::vector<HPBar*> out;
        for (const auto& o : scene().objects())
            if (HPBar* b = o->getComponent<HPBar>(); b && !o->isDestroyed()) out.push_back(b);
        return out;
    }
    // Idle copies in the pool are inactive objects, so the activeSelf check is what separates a
    // number on screen from a spare one.
    std::vector<DamageText*> numbersShown() {
        std::vector<DamageText*> out;
        for (const auto& o : scene().objects())
            if (DamageText* d = o->getComponent<DamageText>(); d && o->activeSelf() && !o->isDestroyed()) out.push_back(d);
        return out;
    }

    // Initialised before the constructor's body runs, although it is declared down here, so the
    // body can already use it.
    engine::SceneObject& canvasObject = make("Canvas");
    std::vector<std::unique_ptr<AgentStats>> stats;
};

TEST_F(FloatingFeedbackTest, TheSquadGetsGreenBarsTheBossABigRedOneAndEachShowsItsFightersHealth) {
    Squad& rifleman = fighter<Squad>(Team::Player, {200, 300, 0});
    EventManager::Fire_onHeroSpawned(&rifleman);
    Boss& boss = fighter<Boss>(Team::Enemy, {500, 900, 0});
    EventManager::Fire_onBossSpawned(&boss);
    const std::vector<HPBar*> made = bars();
    ASSERT_EQ(made.size(), 2u);
    HPBar& green = *made[0];
    HPBar& red = *made[1];
    EXPECT_EQ(green.fillImage->color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(green.transform().localScale(), glm::vec3(1.0f));
    EXPECT_FALSE(green.continuesTrack);
    EXPECT_EQ(red.fillImage->color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(red.transform().localScale(), glm::vec3(2.0f));
    EXPECT_TRUE(red.continuesTrack);

    // Gliding after its fighter: a tenth of the way per hundredth of a second, there soon after;
    // the boss's bar, twice as big, rides twice as high over its head.
    frames(64);
    const glm::vec2 at = green.object().getComponent<engine::RectTransform>()->screenPosition();
    EXPECT_NEAR(at.x, 200.0f, 0.5f);
    EXPECT_NEAR(at.y, 310.0f, 0.5f);
    EXPECT_NEAR(red.object().getComponent<engine::RectTransform>()->screenPosition().y, 920.0f, 0.5f);
    // A frame closes ten times its length of the way, so a sudden step reads as a glide; a frame
    // of a tenth of a second or more closes all of it.
    const auto greenX = [&] { return green.object().getComponent<engine::RectTransform>()->screenPosition().x; };
    frame(0.1f);
    rifleman.transform().setPosition({264, 300, 0});
    frame();
    EXPECT_FLOAT_EQ(greenX(), 200.0f + 64.0f * 10.0f / 64.0f);
    frame(0.1f);
    EXPECT_FLOAT_EQ(greenX(), 264.0f);

    AttackDef hit;
    hit.damage = 70.0f;
    rifleman.GetDamage(hit);
    EXPECT_FLOAT_EQ(green.fillImage->fillAmount(), 0.3f);
    hit.damage = 500.0f;
    boss.GetDamage(hit);
    EXPECT_EQ(red.fillImage->fillAmount(), 0.0f) << "an overkill shows an empty bar";

}

TEST_F(FloatingFeedbackTest, ADeadFightersBarEmptiesAndGoesASecondLater) {
    Squad& rifleman = fighter<Squad>(Team::Player, {200, 300, 0});
    EventManager::Fire_onHeroSpawned(&rifleman);
    // A Ref turns false once its object is gone, where a plain pointer would dangle in the last
    // check.
    const engine::Ref<engine::SceneObject> bar = bars().at(0)->object();
    AttackDef hit;
    hit.damage = 100.0f;
    rifleman.GetDamage(hit);
    EXPECT_EQ(bar->getComponent<HPBar>()->fillImage->fillAmount(), 0.0f);
    // 63/64 s is just short of the second; two more frames make 65/64 and pass it.
    frames(63);
    EXPECT_TRUE(bar);
    frames(2);
    EXPECT_FALSE(bar);
}

TEST_F(FloatingFeedbackTest, ANumberRisesTwoPerCentDriftsAtMostFiveAndIsGoneInAboutTwoThirdsOfASecond) {
    DamageText::Activate({1000, 500, 0}, "12", DamageText::kRed);
    std::vector<DamageText*> shown = numbersShown();
    ASSERT_EQ(shown.size(), 1u);
    DamageText& number = *shown[0];
    EXPECT_EQ(number.label()->text(), "12");
    engine::RectTransform& rect = *number.object().getComponent<engine::RectTransform>();
    EXPECT_EQ(rect.screenPosition(), glm::vec2(1000, 500));

    frames(32);  // the drift's half second
    // Two per cent of 500 is 10; five per cent of 1000 gives the 50 either way below.
    EXPECT_NEAR(rect.screenPosition().y, 510.0f, 0.5f);
    EXPECT_GE(rect.screenPosition().x, 950.0f);
    // 0.3 s is 19.2 frames, so frame 20 is the first to fade and frame 32 the 13th: 1 - 39/64,
    // about 0.39.
    EXPECT_LE(rect.screenPosition().x, 1050.0f);
    // Full until the frame the 0.3 s ran out (the 20th), then 3 alpha a second less.
    EXPECT_FLOAT_EQ(number.label()->color.a, 1.0f - 3.0f * 13.0f / 64.0f);
    // 22 fading frames take 66/64, so alpha stops at 0; one frame earlier 1/64 was left.
    frames(9);  // 41/64 s: transparent
    EXPECT_EQ(number.label()->color.a, 0.0f);
    frames(1);  // and back in the pool
    EXPECT_TRUE(numbersShown().empty());
    EXPECT_EQ(number.label()->color.a, 0.0f);
}

// When a number's fade starts, when it is transparent, when it is back in the pool and when it
// last moves, in frames after the one it was shown in: the frames a routine per number gave,
// kept for every frame step and whatever part of a frame the hit lands in.
struct Shower : engine::Component {
    enum When : std::uint8_t { BetweenFrames, FixedStep, LateUpdate } when = BetweenFrames;
    std::function<void()> show;
    void onFixedUpdate() override { run(FixedStep); }
    void onLateUpdate() override { run(LateUpdate); }
    void run(When now) {
        if (now == when && show) std::exchange(show, nullptr)();
    }
};
struct FadeCase {
    const char* name;
    std::vector<float> steps;  // repeated, frame after frame
    Shower::When when;
    int fadeStarts, transparent, backInPool, lastMove;
};
void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

class DamageNumberTimesTest : public FloatingFeedbackTest, public testing::WithParamInterface<FadeCase> {};

TEST_P(DamageNumberTimesTest, FadeAndDriftKeepTheirFrames) {
    const FadeCase& p = GetParam();
    Shower& shower = make("Shower").addComponent<Shower>();
    shower.when = p.when;
    bool shown = false;
    shower.show = [&] {
        DamageText::Activate({1000, 500, 0}, "12", DamageText::kRed);
        shown = true;
    };
    std::size_t step = 0;
    const auto next = [&] { frame(p.steps[step++ % p.steps.size()]); };
    if (p.when == Shower::BetweenFrames) shower.run(Shower::BetweenFrames);
    while (!shown) next();
    ASSERT_EQ(numbersShown().size(), 1u);
    DamageText& number = *numbersShown()[0];
    engine::RectTransform& rect = *number.object().getComponent<engine::RectTransform>();
    int fadeStarts = -1, transparent = -1, backInPool = -1, lastMove = -1;
    glm::vec2 at = rect.screenPosition();
    for (int f = 1; backInPool < 0 && f < 200; ++f) {
        next();
        const float a = number.label()->color.a;
        if (fadeStarts < 0 && a < 1.0f) fadeStarts = f;
        if (transparent < 0 && a == 0.0f) transparent = f;
        if (!number.object().activeSelf()) backInPool = f;
        if (rect.screenPosition() != at) lastMove = f;
        at = rect.screenPosition();
    }
    EXPECT_EQ(fadeStarts, p.fadeStarts);
    EXPECT_EQ(transparent, p.transparent);
    EXPECT_EQ(backInPool, p.backInPool);
    EXPECT_EQ(lastMove, p.lastMove);
}

const std::vector<float> k64Hz{1.0f / 64.0f};
const std::vector<float> k60Hz{1.0f / 60.0f};
const std::vector<float> kUneven{0.01f, 0.03f};
const std::vector<float> kSlow{0.25f};
INSTANTIATE_TEST_SUITE_P(
    Steps, DamageNumberTimesTest,
    testing::Values(FadeCase{"At64Hz", k64Hz, Shower::BetweenFrames, 20, 41, 42, 31},
                    FadeCase{"At60Hz", k60Hz, Shower::BetweenFrames, 18, 37, 38, 29},
                    FadeCase{"At60HzFromAFixedStep", k60Hz, Shower::FixedStep, 18, 37, 38, 29},
                    FadeCase{"At60HzFromALateUpdate", k60Hz, Shower::LateUpdate, 18, 37, 38, 29},
                    FadeCase{"UnevenSteps", kUneven, Shower::FixedStep, 16, 32, 33, 25},
                    FadeCase{"QuarterSecondSteps", kSlow, Shower::LateUpdate, 2, 3, 4, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FloatingFeedbackTest, ANumberHandedBackEarlyAndShownAgainFadesFromTheStart) {
    DamageText::Activate({1000, 500, 0}, "12", DamageText::kRed);
    DamageText& number = *numbersShown().at(0);
    frames(25);
    ASSERT_LT(number.label()->color.a, 1.0f);
    number.object().setActive(false);
    DamageText::Activate({1000, 500, 0}, "13", DamageText::kRed);
    ASSERT_EQ(numbersShown(), std::vector<DamageText*>{&number}) << "the earliest idle copy";
    frames(19);
    EXPECT_EQ(number.label()->color.a, 1.0f);
    frames(22);
    EXPECT_EQ(number.label()->color.a, 0.0f);
    EXPECT_TRUE(number.object().activeSelf());
    frame();
    EXPECT_TRUE(numbersShown().empty());
}

// Turned off, hits show nothing, and the run's random draws go on as with numbers shown, so a
// seeded run plays the same whatever the player's setting.
TEST_F(FloatingFeedbackTest, NumbersTurnedOffShowNothingAndLeaveTheRandomDrawsAsTheyWere) {
    // Same seed both times, so the draw after the number shows how many draws Activate used.
    // Skipping them when numbers are off would return an earlier value of the sequence.
    auto nextDrawAfterANumber = [&](bool shown) {
        DamageTextPanel::numbersShown = shown;
        engine.random().reseed(3);
        DamageText::Activate({1000, 500, 0}, "12", DamageText::kRed);
        return engine.random().range(0.0f, 1.0f);
    };
    const float withNumbers = nextDrawAfterANumber(true);
    frames(45);  // that number is gone
    ASSERT_TRUE(numbersShown().empty());
    EXPECT_EQ(nextDrawAfterANumber(false), withNumbers);
    EXPECT_TRUE(numbersShown().empty());
    frames(45);
    EXPECT_TRUE(numbersShown().empty());
}

TEST_F(FloatingFeedbackTest, FiftyNumbersFillThePoolAndTheFiftyFirstIsServedByARefill) {
    // No frame runs inside the loop, so none of the fifty can return to the pool before the
    // fifty-first is asked for.
    for (int i = 0; i < 51; ++i) DamageText::Activate({100.0f + i, 500, 0}, "1", DamageText::kYellow);
    EXPECT_EQ(numbersShown().size(), 51u);
    int copies = 0;
    // Counts idle copies too, unlike numbersShown().
    for (const auto& o : scene().objects()) copies += o->getComponent<DamageText>() != nullptr;
    EXPECT_EQ(copies, 100) << "one more fill of fifty";
}

}  // namespace
