// The level reports as the analytics component sends them, to a publisher of the test's own:
// the start report on its first frame with the chapter number, an end report for every
// onLevelCompleted as raised, with the score 0.

#include "game/core/in_game_analytics.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/publisher/publisher.h"
#include "game/core/event_manager.h"
#include "game/progression/chapter_manager.h"
#include "tests/support/engine_fixture.h"

using engine::LevelReport;

namespace {

class InGameAnalyticsTest : public testsupport::EngineTest {
protected:
    InGameAnalyticsTest() {
        engine::Publisher::setCurrent(&publisher);
        // The game scene's hub: it empties the events when the test's scene goes.
        make("EventManager").addComponent<EventManager>();
    }
    ~InGameAnalyticsTest() override {
        engine.scenes().unloadAll();
        engine::Publisher::setCurrent(nullptr);
        ChapterManager::ChapterLevel = savedLevel;
    }

    const int savedLevel = ChapterManager::ChapterLevel;
    engine::Publisher publisher;
};

TEST_F(InGameAnalyticsTest, SendsTheChapterLevelOnItsFirstFrameAndNothingBefore) {
    make("InGameAnalytics").addComponent<InGameAnalytics>();
    // A chapter manager's creation sets the level before any first frame.
    ChapterManager::ChapterLevel = 4;
    EXPECT_TRUE(publisher.reports().empty());
    frame();
    ASSERT_EQ(publisher.reports().size(), 1u);
    EXPECT_EQ(publisher.reports()[0].kind, LevelReport::Kind::Start);
    EXPECT_EQ(publisher.reports()[0].level, 4);
    frames(10);
    EXPECT_EQ(publisher.reports().size(), 1u) << "once a level";
}

TEST_F(InGameAnalyticsTest, SendsTheEndOfALevelWonOrLostWithTheScoreZero) {
    make("InGameAnalytics").addComponent<InGameAnalytics>();
    ChapterManager::ChapterLevel = 1;
    frame();
    EventManager::Fire_onLevelCompleted(false);
    EventManager::Fire_onLevelCompleted(true);
    const std::vector<LevelReport>& r = publisher.reports();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1].kind, LevelReport::Kind::End);
    EXPECT_FALSE(r[1].success);
    EXPECT_EQ(r[1].score, 0.0);
    EXPECT_EQ(r[2].kind, LevelReport::Kind::End);
    EXPECT_TRUE(r[2].success);
    EXPECT_EQ(r[2].score, 0.0);
}

TEST_F(InGameAnalyticsTest, ALevelEndRaisedBeforeItsFirstFrameIsReportedToo) {
    // It listens from its creation step on.
    make("InGameAnalytics").addComponent<InGameAnalytics>();
    EventManager::Fire_onLevelCompleted(true);
    ASSERT_EQ(publisher.reports().size(), 1u);
    EXPECT_EQ(publisher.reports()[0].kind, LevelReport::Kind::End);
}

TEST_F(InGameAnalyticsTest, OnceItsSceneIsGoneItReportsNothing) {
    make("InGameAnalytics").addComponent<InGameAnalytics>();
    frame();
    engine.scenes().unloadAll();
    EventManager::Fire_onLevelCompleted(false);
    EXPECT_EQ(publisher.reports().size(), 1u);
}

}  // namespace
