// The program's --screenshot run: the app drawing into a hidden window and saving a frame.

#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/game_app.h"
#include "tests/engine/render/gl_fixture.h"
#include "tests/support/software_gl.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class RenderProgram : public testing::Test {
protected:
    void SetUp() override {
        testsupport::useSoftwareGl();
        options.dataDir = (dir / "data").string();
        options.printSceneLoads = false;
        options.frames = 3;
    }
    testsupport::TempDir dir{"ringsquad-shot"};
    AppOptions options;
};

// The PNG is the window's frame, portrait at the default size.
TEST_F(RenderProgram, ScreenshotSavesTheLastFrameAsAPortraitPng) {
    options.screenshotFile = (dir / "frame.png").string();
    try {
        GameApp app(options);
        testsupport::pinGlDrivers();
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(app.framesRun(), 3);
    } catch (const StartupError& e) {
        GTEST_SKIP() << e.what();
    }
    std::ifstream png(options.screenshotFile, std::ios::binary);
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof(header));
    ASSERT_TRUE(png) << "no PNG written";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG");
    auto bigEndian = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    EXPECT_EQ(bigEndian(16), 540);
    EXPECT_EQ(bigEndian(20), 960);
}

// A screenshot that cannot be written fails the run (exit 5, one line naming the file) rather
// than passing for one taken, and leaves no partial picture behind.
TEST_F(RenderProgram, AScreenshotThatCannotBeWrittenFailsTheRunAndLeavesNoFile) {
    struct Case {
        const char* what;
        std::string file;
        rlim_t sizeLimit;  // of any file written, in bytes
    };
    const Case cases[] = {
        {"folder missing", (dir / "no-such-folder" / "frame.png").string(), RLIM_INFINITY},
        {"a device, not a file", "/dev/full", RLIM_INFINITY},
        {"past the file-size limit", (dir / "frame.png").string(), 4096},  // the frame's PNG is larger
    };
    engine::log::setConsoleLevel(spdlog::level::off);
    // As the program does: past the limit a write fails instead of the signal ending the run.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previousLimit{};
    getrlimit(RLIMIT_FSIZE, &previousLimit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options.screenshotFile = c.file;
        engine::log::Capture log;
        try {
            GameApp app(options);
            testsupport::pinGlDrivers();
            rlimit limit = previousLimit;
            limit.rlim_cur = c.sizeLimit;
            setrlimit(RLIMIT_FSIZE, &limit);
            EXPECT_EQ(app.run(), 5);
            setrlimit(RLIMIT_FSIZE, &previousLimit);
        } catch (const StartupError& e) {
            std::signal(SIGXFSZ, previousHandler);
            engine::log::setConsoleLevel(spdlog::level::trace);
            GTEST_SKIP() << e.what();
        }
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_THAT(log.lines()[0].text, testing::StartsWith("screenshot " + c.file + " not saved: "));
        if (c.file != "/dev/full") {
            EXPECT_FALSE(fs::exists(c.file));
        }
        EXPECT_FALSE(fs::exists(c.file + ".tmp"));
    }
    std::signal(SIGXFSZ, previousHandler);
    engine::log::setConsoleLevel(spdlog::level::trace);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// Headless draws nothing, so asking for both is a mistake the command line names.
TEST_F(RenderProgram, HeadlessAndScreenshotTogetherAreRefused) {
    const std::string command = fmt::format("'{}' --headless --screenshot '{}' --data-dir '{}' >/dev/null 2>'{}'", RINGSQUAD_BINARY,
                                            (dir / "frame.png").string(), options.dataDir, (dir / "stderr").string());
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    std::ifstream in(dir / "stderr");
    const std::string err{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(err.find("--headless excludes --screenshot"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "frame.png"));
}

}  // namespace
