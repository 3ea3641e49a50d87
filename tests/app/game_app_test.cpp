#include "app/game_app.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"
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
        // Both given: whichever comes first.
        {0.5, 7, 7},
        {0.5, 600, 30},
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

// A start-up that fails keeps the trace of an earlier run: the file is opened only once
// everything else has been checked.
TEST_F(HeadlessAppTest, FailedStartUpLeavesAnEarlierTraceWhole) {
    const std::filesystem::path trace = dir / "trace.ndjson";
    std::ofstream(trace) << "{\"f\":0}\n";
    options.traceFile = trace.string();
    struct Case {
        const char* what;
        void (*spoil)(AppOptions&, const testsupport::TempDir&);
    };
    const Case cases[] = {
        {"no such scene", [](AppOptions& o, const testsupport::TempDir&) { o.scene = "nowhere"; }},
        {"no assets", [](AppOptions& o, const testsupport::TempDir& d) { o.assetsDir = (d / "no-assets").string(); }},
        // The video driver is asked for by a name no SDL has: a screenshot has no GL to draw with.
        {"no GL for a screenshot",
         [](AppOptions& o, const testsupport::TempDir& d) {
             o.headless = false;
             o.screenshotFile = (d / "shot.png").string();
         }},
    };
    const testsupport::ScopedEnv noVideo("SDL_VIDEODRIVER", "none-such");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppOptions spoilt = options;
        c.spoil(spoilt, dir);
        EXPECT_THROW(GameApp app(spoilt), StartupError);
        std::ifstream in(trace);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "{\"f\":0}\n");
    }
}

}  // namespace
