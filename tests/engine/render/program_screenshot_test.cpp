// The program's --screenshot run, as a script would start it.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class RenderProgram : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ringsquad-shot-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Exit code; stderr in `err`.
    int run(const std::string& args) {
        const std::string command = fmt::format("SDL_VIDEODRIVER=${{SDL_VIDEODRIVER:-offscreen}} '{}' --data-dir '{}' {} >/dev/null 2>'{}'",
                                                RINGSQUAD_BINARY, (dir / "data").string(), args, (dir / "stderr").string());
        const int status = std::system(command.c_str());
        std::ifstream in(dir / "stderr");
        err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
    std::string err;
};

// The PNG is the window's frame, portrait at the default size; a file that cannot be written
// fails the run instead of passing for a screenshot taken.
TEST_F(RenderProgram, ScreenshotWritesThePortraitFrameOrFailsTheRun) {
    const fs::path shot = dir / "frame.png";
    const int code = run(fmt::format("--screenshot '{}' --frames 3", shot.string()));
    if (code == 2 && err.find("GL context") != std::string::npos) GTEST_SKIP() << err;
    ASSERT_EQ(code, 0) << err;
    std::ifstream png(shot, std::ios::binary);
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof(header));
    ASSERT_TRUE(png) << "no PNG written";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG");
    auto bigEndian = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    EXPECT_EQ(bigEndian(16), 540);
    EXPECT_EQ(bigEndian(20), 960);

    EXPECT_EQ(run(fmt::format("--screenshot '{}'", (dir / "no-such-folder" / "frame.png").string())), 5);
    EXPECT_NE(err.find("no-such-folder"), std::string::npos) << err;
    EXPECT_NE(run(fmt::format("--headless --screenshot '{}'", shot.string())), 0) << "nothing is drawn headless";
}

}  // namespace
