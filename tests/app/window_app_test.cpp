// The program in a window: frames follow the wall clock, so a run's length is counted in the
// game time they make, not in frames.

#include <chrono>

#include <gtest/gtest.h>

#include "app/game_app.h"
#include "tests/engine/render/gl_fixture.h"
#include "tests/support/software_gl.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(WindowApp, ARunOfSomeSecondsLastsThatMuchGameTimeWhateverTheFrameRate) {
    testsupport::useSoftwareGl();
    testsupport::TempDir dir{"ringsquad-window"};
    AppOptions options;
    options.dataDir = (dir / "data").string();
    options.printSceneLoads = false;
    options.seconds = 1.0;
    // A tenth of a second between frames (the first frame of a window is a sixtieth).
    auto now = std::chrono::steady_clock::now() + std::chrono::hours(1);
    options.clock = [&now] { return now += std::chrono::milliseconds(100); };
    GameApp app(options);
    if (!app.hasWindow()) GTEST_SKIP() << "no window here (the log says why)";
    testsupport::pinGlDrivers();
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.framesRun(), 11);
    EXPECT_GE(app.engine().time().time(), 1.0);
    EXPECT_LT(app.engine().time().time(), 1.1);
}

}  // namespace
