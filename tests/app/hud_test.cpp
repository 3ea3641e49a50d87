// The HUD in the game scene as the program runs it: a level-up opens the upgrade panel over
// the arena with the squad container's own offers, a tap applies one and play resumes; the
// level's end shows the result, whose button reloads the game scene once, on the next chapter.
// On screen, at the phone's 1080x1920 and at the window's 540x960: the panels' colours, cards,
// icons and text are where a player looks for them, and the pause menu over the arena.
//
// With RINGSQUAD_SHOTS=DIR set, the screenshot tests also keep their pictures in DIR.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/game_app.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/combat/agent_stats.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/progression/upgrade.h"
#include "game/squad/squad_card.h"
#include "game/squad/squad_container.h"
#include "game/ui/upgrade_button.h"
#include "game/ui/upgrade_panel.h"
#include "tests/engine/render/gl_fixture.h"
#include "tests/support/png_file.h"
#include "tests/support/software_gl.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = GameApp::kHeadlessFrame;

class HudGame : public testing::Test {
protected:
    void SetUp() override {
        options.dataDir = (dir / "data").string();
        options.printSceneLoads = false;
    }

    // Runs frames until the game scene has had its first frames.
    static void intoTheGame(GameApp& app) {
        for (int i = 0; i < 600 && app.engine().scenes().active().name() != "Game"; ++i) ASSERT_TRUE(app.frame());
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.frame());
    }
    static void seconds(GameApp& app, double s) {
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) ASSERT_TRUE(app.frame());
    }
    static engine::SceneObject& find(GameApp& app, const char* name) {
        engine::SceneObject* o = app.engine().scenes().active().find(name);
        if (!o) throw std::runtime_error(fmt::format("no {} in the scene", name));
        return *o;
    }
    static UpgradePanel& upgradePanel(GameApp& app) { return *find(app, "UpgradePanel").getComponent<UpgradePanel>(); }
    static void tap(GameApp& app, glm::vec2 where) {
        app.input().pointerDown(0, where);
        app.input().pointerUp(0, where);
        ASSERT_TRUE(app.frame());
    }
    static glm::vec2 at(const engine::SceneObject& o) { return o.getComponent<engine::RectTransform>()->screenPosition(); }
    // The names of the clips the HUD's sounds play now.
    static std::vector<std::string> playing(GameApp& app) {
        std::vector<std::string> names;
        for (const auto& c : find(app, "HudCanvas").components())
            if (const auto* s = dynamic_cast<const engine::AudioSource*>(c.get()); s && s->isPlaying()) names.push_back(s->clip()->name());
        return names;
    }

    testsupport::TempDir dir{"ringsquad-hud"};
    AppOptions options;
};

TEST_F(HudGame, ALevelUpOffersTheSquadsOwnUpgradesAndATapAppliesOneAndResumesPlay) {
    options.headless = true;
    GameApp app(options);
    intoTheGame(app);
    std::vector<UpgradeInfo> picks;
    std::function<void(UpgradeInfo)> picked = [&](UpgradeInfo u) { picks.push_back(u); };
    EventManager::onUpgradeSelected.add(engine::Delegate<UpgradeInfo>::of(&picked));

    // The level's own announcement of level 1, half a second in, opens the first choice.
    UpgradePanel& panel = upgradePanel(app);
    for (int i = 0; i < 60 && panel.choice() != UpgradePanel::Choice::Upgrades; ++i) ASSERT_TRUE(app.frame());
    ASSERT_EQ(panel.choice(), UpgradePanel::Choice::Upgrades);
    EXPECT_TRUE(GameManager::isPaused());
    EXPECT_TRUE(panel.object().activeInHierarchy());
    EXPECT_EQ(playing(app), std::vector<std::string>{"levelUp"}) << "the fanfare as it opens";
    const std::vector<UpgradeButton*> buttons = panel.buttons();
    ASSERT_EQ(buttons.size(), 3u) << "the squad container answered the request";
    for (const UpgradeButton* b : buttons) {
        ASSERT_NE(b->upgradeInfo.upgrade, nullptr);
        EXPECT_FALSE(b->mainIcon->sprite.empty()) << b->title->text() << ": an icon on every offer";
        EXPECT_NE(b->description->text().find("<color=yellow>"), std::string::npos);
    }
    seconds(app, 1.3);
    const UpgradeInfo offer = buttons[1]->upgradeInfo;
    tap(app, at(buttons[1]->object()));
    EXPECT_EQ(playing(app), std::vector<std::string>{"button"}) << "the click, heard as the panel closes";
    tap(app, at(buttons[1]->object()));
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].upgrade, offer.upgrade);
    EXPECT_FALSE(GameManager::isPaused());
    EXPECT_FALSE(panel.object().activeInHierarchy());

    // Applied once: the stats it names count one pick more than the offer said.
    SquadContainer& squad = *SquadContainer::instance;
    AgentStats* stats = offer.heroCard ? squad.GetStatsByType(offer.heroCard->heroType) : &squad.containerStats;
    ASSERT_NE(stats, nullptr);
    UpgradeInfo after = offer;
    stats->SetUpgradeDescription(after);
    EXPECT_EQ(after.level, offer.level + 1) << offer.upgrade->title;
    EventManager::onUpgradeSelected.clear();
}

TEST_F(HudGame, TheResultButtonTappedAgainAndAgainReloadsTheGameOnceOnTheNextChapter) {
    options.headless = true;
    GameApp app(options);
    intoTheGame(app);
    EXPECT_EQ(find(app, "ChapterArea").getComponentInChildren<engine::Label>()->text(), "Chapter 1");
    int transitions = 0, games = 0;
    std::function<void(const engine::Scene&)> loaded = [&](const engine::Scene& s) {
        transitions += s.name() == "Transition";
        games += s.name() == "Game";
    };
    app.engine().scenes().loaded.add(engine::Delegate<const engine::Scene&>::of(&loaded));

    EventManager::Fire_onLevelCompleted(true);
    EXPECT_FALSE(find(app, "LevelArea").activeSelf());
    EXPECT_FALSE(find(app, "ChapterArea").activeSelf());
    EXPECT_EQ(find(app, "State").getComponent<engine::Label>()->text(), "SUCCESS!");
    seconds(app, 1.3);
    const glm::vec2 button = at(find(app, "ButtonSuccess"));
    app.input().pointerDown(0, button);
    app.input().pointerUp(0, button);
    app.input().pointerDown(0, button);
    app.input().pointerUp(0, button);
    ASSERT_TRUE(app.frame());
    tap(app, button);
    tap(app, button);
    seconds(app, 0.3);
    EXPECT_EQ(transitions, 1);
    EXPECT_EQ(games, 1);
    ASSERT_EQ(app.engine().scenes().active().name(), "Game");
    EXPECT_EQ(find(app, "ChapterArea").getComponentInChildren<engine::Label>()->text(), "Chapter 2");
    EXPECT_TRUE(find(app, "LevelArea").activeSelf()) << "the new level's meters show";
    EXPECT_FALSE(find(app, "LevelCompletePanel").activeSelf());
    app.engine().scenes().loaded.remove(engine::Delegate<const engine::Scene&>::of(&loaded));
}

// The panels drawn over the arena, at a phone's size and at the window's.
struct Screen {
    const char* name;
    int width, height;
};
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name << " " << s.width << "x" << s.height; }

class HudScreenshot : public HudGame, public testing::WithParamInterface<Screen> {
protected:
    // The game scene is on screen and has had its first frames by then.
    static constexpr long kInGame = 8;

    // A hidden window of the screen's size plays into the game; then `act` runs, the run goes
    // on for `after` seconds, `look` reads the scene before its last frame, and that frame is
    // the picture. Nothing when this machine has no GL to draw with (skipped_ says why).
    std::optional<testsupport::PngFile> shoot(const std::string& file, const std::function<void(GameApp&)>& act,
                                             double after, const std::function<void(GameApp&)>& look) {
        testsupport::useSoftwareGl();
        options.windowWidth = GetParam().width;
        options.windowHeight = GetParam().height;
        options.screenshotFile = (dir / file).string();
        options.frames = kInGame + static_cast<long>(after / kFrame + 0.5);
        try {
            GameApp app(options);
            testsupport::pinGlDrivers();
            while (app.framesRun() < kInGame) EXPECT_TRUE(app.frame());
            EXPECT_EQ(app.engine().scenes().active().name(), "Game");
            act(app);
            while (app.framesRun() < options.frames - 1) EXPECT_TRUE(app.frame());
            look(app);
            EXPECT_FALSE(app.frame()) << "the last frame, taken as the picture";
            EXPECT_EQ(app.run(), 0);
        } catch (const StartupError& e) {
            skipped_ = e.what();
            return std::nullopt;
        }
        if (const char* keep = std::getenv("RINGSQUAD_SHOTS")) {
            std::error_code ec;
            fs::copy_file(dir / file, fs::path(keep) / fmt::format("{}-{}", GetParam().name, file),
                          fs::copy_options::overwrite_existing, ec);
        }
        return testsupport::readPng(options.screenshotFile);
    }

    // Where an element was drawn, in the picture's pixels (from the bottom-left).
    struct Box {
        glm::vec2 lo{0.0f}, hi{0.0f};
        glm::vec2 centre() const { return (lo + hi) * 0.5f; }
        // A point given as fractions of the box.
        glm::ivec2 at(float fx, float fy) const { return glm::ivec2(lo + (hi - lo) * glm::vec2(fx, fy)); }
    };
    static const engine::SceneObject& child(const engine::SceneObject& o, const std::string& name) {
        for (const engine::SceneObject* c : o.children())
            if (c->name() == name) return *c;
        throw std::runtime_error(fmt::format("{} has no {}", o.name(), name));
    }
    static Box box(const engine::SceneObject& o) {
        const engine::ScreenRect r = o.getComponent<engine::RectTransform>()->screenRect();
        return {r.min(), r.max()};
    }
    // Pixels of the box for which `is` holds.
    static int count(const testsupport::PngFile& png, const Box& b, const std::function<bool(glm::u8vec4)>& is) {
        int n = 0;
        for (int y = static_cast<int>(b.lo.y); y < static_cast<int>(b.hi.y); ++y)
            for (int x = static_cast<int>(b.lo.x); x < static_cast<int>(b.hi.x); ++x) n += is(png.at(x, y)) ? 1 : 0;
        return n;
    }
    static int area(const Box& b) { return static_cast<int>((b.hi.x - b.lo.x) * (b.hi.y - b.lo.y)); }
    static bool near(glm::u8vec4 p, glm::vec4 color, int tolerance = 24) {
        const glm::ivec3 want(glm::vec3(color) * 255.0f + 0.5f);
        return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance && std::abs(p.b - want.b) <= tolerance;
    }
    static int brightness(glm::u8vec4 p) { return (p.r + p.g + p.b) / 3; }

    std::string skipped_;
};

// Colours of app/hud.cpp, as the picture shows them.
constexpr glm::vec4 kCardFace{0.13f, 0.16f, 0.25f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.8f, 0.2f, 1.0f};
constexpr glm::vec4 kNextFace{0.12f, 0.55f, 0.22f, 1.0f};
// And of the pause menu's, in app/scenes.cpp.
constexpr glm::vec4 kMenuPanel{0.13f, 0.15f, 0.2f, 1.0f};
constexpr glm::vec4 kResumeFace{0.27f, 0.66f, 0.33f, 1.0f};

TEST_P(HudScreenshot, TheUpgradePanelShowsItsTitleAndThreeCardsWithIconsAndTextOverTheDimmedArena) {
    struct Card {
        Box face, disc, title, description;
    };
    std::vector<Card> cards;
    Box title;
    const auto png = shoot(
        // Opened by the level's own announcement of level 1, half a second in.
        "upgrades.png", [](GameApp&) {}, 1.8,
        [&](GameApp& app) {
            UpgradePanel& p = upgradePanel(app);
            title = box(p.levelUpTextT->object());
            for (const UpgradeButton* b : p.buttons()) {
                const engine::SceneObject& o = b->object();
                cards.push_back({box(child(o, "Face")), box(child(o, "IconDisc")), box(b->title->object()),
                                 box(b->description->object())});
            }
        });
    if (!png) GTEST_SKIP() << skipped_;
    ASSERT_EQ(png->size, glm::ivec2(GetParam().width, GetParam().height));
    ASSERT_EQ(cards.size(), 3u);
    const float px = static_cast<float>(GetParam().width) / 1080.0f;  // pixels per layout unit

    // The arena shows through the shade, dimmed: a gap between two cards is dark.
    const glm::ivec2 gap((cards[0].face.centre().x), (cards[0].face.lo.y + cards[1].face.hi.y) / 2);
    EXPECT_LT(brightness(png->at(gap.x, gap.y)), 70) << "the shade over the arena";
    EXPECT_GT(count(*png, title, [](glm::u8vec4 p) { return near(p, kGold, 40); }), area(title) / 60)
        << "\"Level Up!\" in gold";
    for (std::size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(fmt::format("card {}", i));
        const Card& c = cards[i];
        EXPECT_GT(c.face.hi.x - c.face.lo.x, 800.0f * px) << "nearly the screen's width";
        EXPECT_TRUE(near(png->at(c.face.at(0.5f, 0.5f).x, c.face.at(0.5f, 0.5f).y), kCardFace))
            << "the card's face between its title and its icon";
        // The icon: ink on a gold disc, both plenty.
        const int gold = count(*png, c.disc, [](glm::u8vec4 p) { return near(p, kGold, 40); });
        const int ink = count(*png, c.disc, [](glm::u8vec4 p) { return brightness(p) < 60; });
        EXPECT_GT(gold, area(c.disc) / 5);
        EXPECT_GT(ink, area(c.disc) / 20) << "the icon on it";
        // Text: white title, the description's yellow value and green change.
        EXPECT_GT(count(*png, c.title, [](glm::u8vec4 p) { return std::min({p.r, p.g, p.b}) > 200; }), area(c.title) / 40);
        EXPECT_GT(count(*png, c.description, [](glm::u8vec4 p) { return p.r > 200 && p.g > 200 && p.b < 80; }), 20 * px * px)
            << "yellow";
        EXPECT_GT(count(*png, c.description, [](glm::u8vec4 p) { return p.r < 80 && p.g > 200 && p.b < 80; }), 20 * px * px)
            << "green";
    }
}

TEST_P(HudScreenshot, TheResultPanelShowsSuccessInGreenAndTheNextChapterButton) {
    Box word, button, text;
    const auto png = shoot(
        "result.png", [](GameApp&) { EventManager::Fire_onLevelCompleted(true); }, 1.3,
        [&](GameApp& app) {
            word = box(find(app, "State"));
            engine::SceneObject& b = find(app, "ButtonSuccess");
            button = box(b);
            text = box(child(b, "Text"));
        });
    if (!png) GTEST_SKIP() << skipped_;
    ASSERT_EQ(png->size, glm::ivec2(GetParam().width, GetParam().height));
    const float px = static_cast<float>(GetParam().width) / 1080.0f;
    const int green = count(*png, word, [](glm::u8vec4 p) { return p.g > 200 && p.r < 80 && p.b < 80; });
    EXPECT_GT(green, area(word) / 20) << "\"SUCCESS!\" large and green";
    EXPECT_GT(button.hi.x - button.lo.x, 700.0f * px) << "a button a thumb cannot miss, at its full size";
    EXPECT_TRUE(near(png->at(button.at(0.06f, 0.5f).x, button.at(0.06f, 0.5f).y), kNextFace)) << "its green face";
    EXPECT_GT(count(*png, text, [](glm::u8vec4 p) { return std::min({p.r, p.g, p.b}) > 200; }), area(text) / 30)
        << "its white words";
    // The shade hides the arena: the top corner, where the meters were, is dark.
    EXPECT_LT(brightness(png->at(10, GetParam().height - 10)), 60);
}

TEST_P(HudScreenshot, ThePauseButtonOpensTheMenuWithItsTitleAndButtonsOverTheDimmedArena) {
    Box panel, title, resume, volume;
    const auto png = shoot(
        "pause.png", [](GameApp& app) { tap(app, at(find(app, "PauseButton"))); }, 0.5,
        [&](GameApp& app) {
            panel = box(find(app, "Panel"));
            title = box(child(find(app, "Panel"), "Title"));
            resume = box(find(app, "Resume"));
            volume = box(find(app, "Volume"));
        });
    if (!png) GTEST_SKIP() << skipped_;
    ASSERT_EQ(png->size, glm::ivec2(GetParam().width, GetParam().height));
    EXPECT_TRUE(GameManager::isPaused());
    const float px = static_cast<float>(GetParam().width) / 1080.0f;
    EXPECT_GT(panel.hi.x - panel.lo.x, 800.0f * px) << "the menu fills most of the width";
    EXPECT_TRUE(near(png->at(panel.at(0.03f, 0.5f).x, panel.at(0.03f, 0.5f).y), kMenuPanel)) << "on its dark plate";
    const auto white = [](glm::u8vec4 p) { return std::min({p.r, p.g, p.b}) > 200; };
    EXPECT_GT(count(*png, title, white), area(title) / 30) << "\"Paused\" in white";
    EXPECT_TRUE(near(png->at(resume.at(0.05f, 0.5f).x, resume.at(0.05f, 0.5f).y), kResumeFace)) << "a green Resume";
    EXPECT_GT(count(*png, resume, white), area(resume) / 60) << "with its word on it";
    EXPECT_GT(count(*png, volume, white), area(volume) / 60) << "the volume shown between its buttons";
    // Outside the panel the arena is dimmed.
    EXPECT_LT(brightness(png->at(panel.lo.x / 2.0f, panel.lo.y / 2.0f)), 90);
}

INSTANTIATE_TEST_SUITE_P(Screens, HudScreenshot,
                         testing::Values(Screen{"phone", 1080, 1920}, Screen{"window", 540, 960}),
                         [](const testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
