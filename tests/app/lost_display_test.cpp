// The game's window taken from under it by the X server (xkill, the server going away): the run
// ends as if the window had been closed, through its own shutdown.

#ifdef RINGSQUAD_X11

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace fs = std::filesystem;
using testing::HasSubstr;
using testsupport::readFile;

namespace {

// Long enough for a start-up under AddressSanitizer; a run that never ends fails by it.
constexpr std::chrono::seconds kPatience{90};

// The process id a window's owner put on it (SDL sets _NET_WM_PID), or nothing.
std::optional<long> windowPid(Display* display, Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<long> pid;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
}

// The top-level window the process `pid` opened, if it has one yet.
std::optional<Window> windowOf(Display* display, pid_t pid) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<Window> found;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            if (windowPid(display, children[i]) == pid) found = children[i];
    }
    if (children) XFree(children);
    return found;
}

// The program with a shown window, its output into files; SDL is told to use the X server.
pid_t startGame(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0) env.emplace_back(*e);
    env.emplace_back("SDL_VIDEODRIVER=x11");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{RINGSQUAD_BINARY};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    return failed ? -1 : pid;
}

// Its exit status once it has ended; nothing (and the program killed) past the deadline.
std::optional<int> waitFor(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return std::nullopt;
}

TEST(LostDisplayTest, TheWindowKilledByTheServerEndsTheRunThroughItsOwnShutdown) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server to take the window away";
    Display* display = XOpenDisplay(nullptr);
    if (!display) GTEST_SKIP() << "the X server named by DISPLAY does not answer";
    testsupport::TempDir dir{"ringsquad-lost-display"};
    const fs::path out = dir.path() / "stdout", err = dir.path() / "stderr", trace = dir.path() / "trace.ndjson";
    const pid_t game = startGame({"--seconds", "600", "--data-dir", (dir.path() / "data").string(), "--trace", trace.string()},
                                 out, err);
    ASSERT_GT(game, 0);

    // Once the game scene is in, the window is long open and the run under way.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::optional<Window> window;
    int status = 0;
    bool ended = false;
    while (!window && !ended && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ended = waitpid(game, &status, WNOHANG) == game;
        if (readFile(out).find("scene Game (2) loaded") != std::string::npos) window = windowOf(display, game);
    }
    if (!window) {
        if (!ended) waitFor(game, std::chrono::steady_clock::now());
        XCloseDisplay(display);
        FAIL() << "the game's window never came up\n" << readFile(err);
    }
    XKillClient(display, *window);
    XSync(display, False);
    XCloseDisplay(display);

    const std::optional<int> exit = waitFor(game, std::chrono::steady_clock::now() + kPatience);
    ASSERT_TRUE(exit) << "still running with its window gone\n" << readFile(err);
    ASSERT_TRUE(WIFEXITED(*exit)) << "ended by signal " << WTERMSIG(*exit) << "\n" << readFile(err);
    EXPECT_EQ(WEXITSTATUS(*exit), 0) << readFile(err);
    EXPECT_THAT(readFile(err), HasSubstr("the window's display connection was lost; ending the run"));
    EXPECT_THAT(readFile(out), HasSubstr("ran ")) << "the run's own last line";
    // What the run wrote is whole: the trace to its last line, the level's start report.
    std::istringstream lines(readFile(trace));
    int traced = 0;
    for (std::string line; std::getline(lines, line); ++traced)
        EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
    EXPECT_GT(traced, 0);
    EXPECT_THAT(readFile(dir.path() / "data" / "reports.ndjson"), HasSubstr(R"({"report":"level_start","level":1,)"));
}

}  // namespace

#endif
