#include "app/game_app.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

class HeadlessAppTest : public testing::Test {
protected:
    void SetUp() override {
        options.headless = true;
        options.dataDir = (dir / "data").string();
        options.printSceneLoads = false;
    }
    testsupport::TempDir dir{"ringsquad-app"};
    AppOptions options;
};

TEST_F(HeadlessAppTest, RunLengthBeyondTheFrameCounterIsNotCutShort) {
    for (double seconds : {1e300, std::numeric_limits<double>::max()}) {
        SCOPED_TRACE(seconds);
        options.seconds = seconds;
        GameApp app(options);
        EXPECT_TRUE(app.frame());
        EXPECT_TRUE(app.frame());
    }
}

TEST_F(HeadlessAppTest, RunStopsAtItsLimit) {
    struct Case {
        double seconds;
        long frames;
        long expectedFrames;
    };
    const Case cases[] = {
        {0.0, 5, 5},
        {0.5, 0, 30},    // half a second of 1/60 s frames
        {0.5, 7, 7},     // frames win when both are given
        {0.0, 0, 3600},  // neither: a minute
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, " << c.frames << " frames");
        options.seconds = c.seconds;
        options.frames = c.frames;
        GameApp app(options);
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(app.framesRun(), c.expectedFrames);
        EXPECT_FALSE(app.frame());
    }
}

}  // namespace
