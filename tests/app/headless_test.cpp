// The real program, run as a player or a script would run it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/asset_copy.h"
#include "tests/support/damaged_json.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

using testsupport::readFile;

namespace {

// Blank lines are dropped, so a trailing newline adds no entry: "a\n\nb\n" gives {"a", "b"}. Tests
// can therefore count messages with ElementsAre without caring how the output is spaced.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

// An exitCode of -1 stands for a run that did not exit normally. It lies outside the 0 to 255 a
// real exit status can have, so it matches no expected code and still counts as a failure where a
// test only wants non-zero.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The program running in the background, its output read as it comes. One that stops
// answering is killed, so a hang fails the test rather than stalling the suite.
class Running {
public:
    Running(const std::vector<std::string>& args, const fs::path& errFile) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the program's output");
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int failed = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
        if (failed != 0) throw std::runtime_error(fmt::format("cannot start {}", args[0]));
    }
    ~Running() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    pid_t pid() const { return pid_; }
    // True once a whole line is out; false when the output ends or stalls for `seconds` first.
    bool awaitLine(int seconds) {
        while (out.find('\n') == std::string::npos)
            if (readSome(seconds) <= 0) return false;
        return true;
    }
    // Reads the output to its end and waits for the program to exit: its exit code, or -1 when it
    // stalled for `seconds` (then it is killed) or a signal ended it.
    int finish(int seconds) {
        int got;
        while ((got = readSome(seconds)) > 0) {
        }
        if (got < 0) ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return got == 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string out;

private:
    // 1 when more output came, 0 at its end, -1 when none came within `seconds`.
    int readSome(int seconds) {
        pollfd ready{out_, POLLIN, 0};
        if (::poll(&ready, 1, seconds * 1000) <= 0) return -1;
        char buffer[4096];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) return 0;
        out.append(buffer, static_cast<std::size_t>(n));
        return 1;
    }

    pid_t pid_ = -1;
    int out_ = -1;
};

class HeadlessTest : public testing::Test {
protected:
    // A run past `limitSeconds` (when given) is killed, so one that hangs fails as such.
    Outcome run(const std::string& args, int limitSeconds = 0) {
        const std::string limit = limitSeconds > 0 ? fmt::format("timeout -s KILL {} ", limitSeconds) : "";
        const std::string command = fmt::format("{}'{}' {} >'{}' 2>'{}'", limit, RINGSQUAD_BINARY, args,
                                                (dir / "stdout").string(), (dir / "stderr").string());
        const int status = std::system(command.c_str());
        Outcome r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readFile(dir / "stdout");
        r.err = readFile(dir / "stderr");
        return r;
    }

    // The bot plays one level of `assets` from a fresh save, for a minute of game time at most:
    // a short level (testsupport::shortLevel()) ends well before.
    Outcome playOneLevel(const fs::path& assets) {
        fs::remove_all(dir / "data");
        return run(fmt::format("--headless --autoplay --levels 1 --seconds 60 --assets '{}' --data-dir '{}'", assets.string(),
                               (dir / "data").string()));
    }

    // Each test gets a new fixture and so its own folder; several runs within one test share it.
    testsupport::TempDir dir{"ringsquad-headless"};
};

// A broken data file stops the run as it starts, with one line naming `named` and exit 3: not
// later, not a level played on without it.
void expectStoppedAtStartUpNaming(const Outcome& r, const std::string& named) {
    EXPECT_EQ(r.exitCode, 3) << r.out;
    EXPECT_THAT(linesOf(r.err), ElementsAre(HasSubstr(named))) << r.err;
    EXPECT_THAT(r.out, testing::Not(HasSubstr("level 1")));
    EXPECT_THAT(r.out, testing::Not(HasSubstr("ran ")));
}

TEST_F(HeadlessTest, ThirtyFramesGoFromIntroThroughTransitionToGame) {
    const fs::path trace = dir / "trace.ndjson";
    const Outcome r = run(fmt::format("--headless --frames 30 --trace '{}' --data-dir '{}'", trace.string(), (dir / "data").string()));

    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("ran 30 frames"));
    std::vector<std::string> scenes;
    for (const std::string& line : linesOf(readFile(trace))) {
        // With exceptions turned off, a malformed line gives a discarded value that is no object,
        // so the assertion below fails and shows the line instead of the parser throwing.
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(j.is_object()) << line;
        // Trace lines without a scene are passed over. Names are kept in trace order with repeats,
        // so the check below also catches a scene loaded twice.
        if (j.contains("scene")) scenes.push_back(j["scene"]);
    }
    EXPECT_THAT(scenes, ElementsAre("Intro", "Transition", "Game"));
    // The writability check leaves nothing behind in the player's data folder: only the
    // level's start report is there.
    std::vector<std::string> saved;
    for (const fs::directory_entry& e : fs::directory_iterator(dir / "data")) saved.push_back(e.path().filename().string());
    EXPECT_THAT(saved, ElementsAre("reports.ndjson"));
    // The prefix stops after the level, leaving the report's other fields free to vary;
    // ElementsAre still demands exactly one report.
    EXPECT_THAT(linesOf(readFile(dir / "data" / "reports.ndjson")), ElementsAre(testing::StartsWith(R"({"report":"level_start","level":1,)")));
}

TEST_F(HeadlessTest, StartUpProblemStopsWithOneMessage) {
    std::ofstream(dir / "notes.txt") << "a file, not a folder";
    struct Case {
        const char* what;
        std::string args;
        std::optional<int> exitCode;  // empty: any failure
        std::string named;            // the message names this
    };
    const std::string data = (dir / "data").string();
    const std::string underFile = (dir / "notes.txt" / "save").string();
    const std::string lostTrace = (dir / "missing" / "trace.ndjson").string();
    // FIFOs that no program reads, where the program writes: waiting on one would hang.
    const fs::path fifoData = dir / "fifo-data";
    const fs::path probe = fifoData / ".ringsquad-write-test";
    const fs::path fifoTrace = dir / "trace.fifo";
    fs::create_directory(fifoData);
    ASSERT_EQ(::mkfifo(probe.c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(fifoTrace.c_str(), 0644), 0);
    const Case cases[] = {
        {"unknown flag", "--headless --frames 3 --bogus", std::nullopt, "--bogus"},
        {"data folder under a regular file", fmt::format("--headless --frames 3 --data-dir '{}'", underFile), 2, underFile},
        {"run length not a number", fmt::format("--headless --seconds nan --data-dir '{}'", data), std::nullopt, "--seconds"},
        {"trace in a missing folder", fmt::format("--headless --frames 3 --data-dir '{}' --trace '{}'", data, lostTrace), 2,
         lostTrace},
        {"levels counted with nobody to play them", fmt::format("--headless --levels 2 --data-dir '{}'", data), 2, "--levels"},
        {"pictures of a bot's play with no bot", fmt::format("--headless --shots '{}' --data-dir '{}'", data, data), 2,
         "--shots"},
        {"a FIFO at the data folder's write test", fmt::format("--headless --frames 3 --data-dir '{}'", fifoData.string()),
         2, probe.string() + " is a FIFO"},
        {"trace to a FIFO", fmt::format("--headless --frames 3 --data-dir '{}' --trace '{}'", data, fifoTrace.string()), 2,
         fifoTrace.string() + " is a FIFO"},
        {"levels counted in the duel, which has none", fmt::format("--headless --autoplay --levels 1 --frames 600 --scene duel --data-dir '{}'", data),
         2, "--scene"},
        {"levels counted on the icon sheet", fmt::format("--headless --autoplay --levels 1 --frames 600 --scene icons --data-dir '{}'", data), 2,
         "--scene"},
        {"an empty name for the data folder", "--headless --frames 3 --data-dir ''", 2, "--data-dir"},
    };
    // Where the player's own saved game would be: no case may touch it.
    const testsupport::ScopedEnv playersData("XDG_DATA_HOME", (dir / "players-data").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every one of these stops at start-up, at once.
        const Outcome r = run(c.args, 60);

        if (c.exitCode) EXPECT_EQ(r.exitCode, *c.exitCode);
        else EXPECT_NE(r.exitCode, 0);
        const std::vector<std::string> err = linesOf(r.err);
        ASSERT_FALSE(err.empty());
        EXPECT_THAT(err[0], HasSubstr(c.named));
        int naming = 0;
        for (const std::string& line : err) naming += line.find(c.named) != std::string::npos;
        EXPECT_EQ(naming, 1) << r.err;
        // Nothing ran.
        EXPECT_THAT(r.out, testing::Not(HasSubstr("loaded")));
        EXPECT_THAT(r.out, testing::Not(HasSubstr("ran ")));
    }
    EXPECT_EQ(readFile(dir / "notes.txt"), "a file, not a folder");
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_TRUE(fs::is_fifo(probe)) << "not ours to remove";
    EXPECT_FALSE(fs::exists(dir / "players-data"));
}

TEST_F(HeadlessTest, NumbersOnTheCommandLineAreDecimalAndAWrongOneIsNamed) {
    struct Case {
        std::string args;
        const char* flag;
    };
    // The long numbers sit one past a limit: 18446744073709551616 is 2^64, too big for an unsigned
    // 64-bit seed, and 9223372036854775808 is 2^63, too big for a signed 64-bit frame count. 1e400
    // is beyond the range of a double.
    const Case wrong[] = {
        {"--seconds 0x10", "--seconds"},  {"--seconds abc", "--seconds"},  {"--seconds -1", "--seconds"},
        {"--seconds 1e400", "--seconds"}, {"--seconds inf", "--seconds"},  {"--seconds 0", "--seconds"},
        {"--seed -1", "--seed"},          {"--seed 18446744073709551616", "--seed"},
        {"--seed 0x10", "--seed"},        {"--frames 9223372036854775808", "--frames"},
        {"--frames 0", "--frames"},       {"--frames +5", "--frames"},     {"--frames 5.0", "--frames"},
        {"--autoplay --levels 0", "--levels"}, {"--autoplay --levels -1", "--levels"},
    };
    for (const Case& c : wrong) {
        SCOPED_TRACE(c.args);
        const Outcome r = run(fmt::format("--headless --data-dir '{}' {}", (dir / "data").string(), c.args));
        EXPECT_NE(r.exitCode, 0);
        const std::vector<std::string> err = linesOf(r.err);
        ASSERT_FALSE(err.empty());
        EXPECT_THAT(err[0], HasSubstr(c.flag));
        EXPECT_THAT(err[0], HasSubstr("takes "));
        EXPECT_LT(err[0].size(), 120u) << "a short line, not the number's 309 digits";
        EXPECT_THAT(r.out, testing::Not(HasSubstr("ran ")));
    }

    // A leading zero is no octal, and the largest seed is a seed like any other.
    struct Run {
        std::string args;
        const char* ran;
    };
    // At 60 frames a second, 0.05 s is 3 frames and 010 s is 600. Read as octal, "--frames 010"
    // would run 8 frames instead of 10. The largest signed 64-bit frame count is accepted, and 0.1
    // s then ends that run at 6.
    const Run right[] = {
        {"--frames 010", "ran 10 frames"},
        {"--frames 3 --seed 18446744073709551615", "ran 3 frames"},
        {"--seconds 0.05", "ran 3 frames"},
        {"--seconds 010", "ran 600 frames"},
        // Both limits hold: whichever comes first ends the run.
        {"--seconds 1 --frames 600", "ran 60 frames"},
        {"--frames 9223372036854775807 --seconds 0.1", "ran 6 frames"},
        {"--frames 10 --seconds 60", "ran 10 frames"},
    };
    for (const Run& c : right) {
        SCOPED_TRACE(c.args);
        const Outcome r = run(fmt::format("--headless --data-dir '{}' {}", (dir / "data").string(), c.args));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_THAT(r.out, HasSubstr(c.ran));
    }
}

TEST_F(HeadlessTest, TheBotPlaysALevelOutSaysHowItWentAndTheSameSeedPlaysTheSameTrace) {
    const fs::path assets = testsupport::copyAssets(dir / "assets", testsupport::shortLevel());
    std::vector<std::string> traces;
    // Each run has its own data folder, so the second cannot start from anything the first saved.
    for (const std::string name : {"first", "second"}) {
        SCOPED_TRACE(name);
        const fs::path trace = dir / (name + ".ndjson");
        const Outcome r = run(fmt::format("--headless --autoplay --levels 1 --seed 5 --assets '{}' --data-dir '{}' --trace '{}'",
                                          assets.string(), (dir / name).string(), trace.string()));

        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The pattern must match a whole line, double spaces included. Kills, levels and times are
        // left open, since wall time differs between runs.
        EXPECT_THAT(linesOf(r.out),
                    testing::Contains(testing::MatchesRegex(
                        "level 1  chapter 1  WIN   kills [0-9]+  player level [0-9]+  game [0-9]+\\.[0-9] s  wall [0-9]+\\.[0-9] s")))
            << r.out;
        EXPECT_THAT(r.out, testing::Not(HasSubstr("loaded"))) << "the level lines tell the run";
        traces.push_back(readFile(trace));
    }
    // Compared byte for byte, so anything in the trace that varied between runs, such as wall
    // time, would fail here.
    EXPECT_EQ(traces[0], traces[1]) << "same seed, same run";
}

// Each data file the game ships, damaged, in a short level: the run stops at start-up naming
// the file, or, where the game can do without what was damaged, plays the level to its end;
// never a run that goes on as if nothing were wrong, however late the game first needs the file
// (the upgrades, at the first level-up, on a panel built inside a routine).
TEST_F(HeadlessTest, EveryShippedDataFileDamagedStopsTheRunNamingItOrPlaysTheLevelOut) {
    const fs::path assets = testsupport::copyAssets(dir / "assets", testsupport::shortLevel());
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(assets / "Resources"))
        if (e.path().extension() == ".json") files.push_back(e.path());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        const std::string text = readFile(file);
        const std::pair<const char*, std::string> damaged[] = {{"cut short", text.substr(0, text.size() / 2)},
                                                                {"a value of the wrong type", testsupport::firstValueOfTheWrongType(text)}};
        for (const auto& [how, copy] : damaged) {
            SCOPED_TRACE(fmt::format("{} {}: {}", file.string(), how, copy));
            std::ofstream(file, std::ios::binary) << copy;
            const Outcome r = playOneLevel(assets);

            if (r.exitCode == 3) {
                expectStoppedAtStartUpNaming(r, file.string());
            } else {
                EXPECT_EQ(r.exitCode, 0) << r.err;
                EXPECT_THAT(r.out, testing::MatchesRegex("(.|\n)*level 1  chapter 1  (WIN |LOSE)(.|\n)*")) << r.out;
            }
        }
        std::ofstream(file, std::ios::binary) << text;
    }
}

// A level starts with one rifleman and offers upgrades at its first level-up: a folder without
// the rifleman's card, or with no upgrade, stops the run at start-up naming the folder and what
// it lacks, instead of a level with no squad that never ends. A name that is no file (a folder,
// a FIFO, a link to a device) is refused naming it, neither skipped nor read.
TEST_F(HeadlessTest, AFolderWithoutWhatALevelStartsWithStopsTheRunNamingIt) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& resources)> damage;
        std::string named;  // under Resources/
        const char* lacking;
    };
    const fs::path rifleman = "SquadCards/Rifleman.json";
    const Case cases[] = {
        {"no rifleman card", [&](const fs::path& r) { fs::remove(r / rifleman); }, "SquadCards", "Rifleman"},
        {"the rifleman's card made a bomber's",
         [&](const fs::path& r) {
             nlohmann::json card = nlohmann::json::parse(readFile(r / rifleman));
             card["heroType"] = "Bomber";
             std::ofstream(r / rifleman) << card.dump();
         },
         "SquadCards", "Rifleman"},
        {"the rifleman's card a folder",
         [&](const fs::path& r) {
             fs::remove(r / rifleman);
             fs::create_directory(r / rifleman);
         },
         rifleman, "not a regular file"},
        {"the rifleman's card a FIFO",
         [&](const fs::path& r) {
             fs::remove(r / rifleman);
             ASSERT_EQ(::mkfifo((r / rifleman).c_str(), 0644), 0);
         },
         rifleman, "not a regular file"},
        {"the rifleman's card a link to /dev/zero",
         [&](const fs::path& r) {
             fs::remove(r / rifleman);
             fs::create_symlink("/dev/zero", r / rifleman);
         },
         rifleman, "not a regular file"},
        {"no upgrade",
         [](const fs::path& r) {
             for (const fs::directory_entry& e : fs::directory_iterator(r / "Upgrades")) fs::remove(e.path());
         },
         "Upgrades", "no upgrade"},
        {"no upgrades folder", [](const fs::path& r) { fs::remove_all(r / "Upgrades"); }, "Upgrades", "not found"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path assets = testsupport::copyAssets(dir / fmt::format("assets-{}", n++), testsupport::shortLevel());
        c.damage(assets / "Resources");
        const Outcome r = playOneLevel(assets);

        expectStoppedAtStartUpNaming(r, (assets / "Resources" / c.named).string());
        EXPECT_THAT(r.err, HasSubstr(c.lacking));
    }
}

TEST_F(HeadlessTest, PicturesTheRunEndedBeforeAreNamedInOneLine) {
    // Drawn as the demo draws them, with no X server. Mesa's driver, its context dropped before
    // it ever drew, leaves a block of its one-time set-up behind in a sanitized build: that
    // leak is the driver's, and this run's subject is its last line.
    const testsupport::ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const testsupport::ScopedEnv noLeakCheck("ASAN_OPTIONS", fmt::format("{}:detect_leaks=0", sanitizer ? sanitizer : ""));
    // A second is too short for any of the bot's moments: no fight yet, no choice, no result.
    const Outcome r = run(fmt::format("--headless --autoplay --frames 60 --shots '{}' --data-dir '{}'", (dir / "shots").string(),
                                      (dir / "data").string()));

    ASSERT_EQ(r.exitCode, 0) << "a short run is no failure of the game\n" << r.err;
    EXPECT_THAT(linesOf(r.err), ElementsAre("ringsquad: --shots: not taken, the run ended before the bot came to them: "
                                            "fight.png, upgrade_panel.png, result.png"));
    EXPECT_TRUE(fs::is_empty(dir / "shots"));
}

TEST_F(HeadlessTest, AFontFileCutShortStopsWithOneMessageNamingIt) {
    const fs::path whole = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(whole)) GTEST_SKIP() << whole << " is not installed";
    const std::string bytes = readFile(whole);
    // The cuts are taken with substr, which stops at the end of the data, so a case only tests a
    // damaged font while the installed file is longer than its length.
    for (std::size_t length : {std::size_t{2000}, std::size_t{300000}}) {
        SCOPED_TRACE(length);
        const fs::path assets = dir / fmt::format("assets-{}", length);
        fs::create_directories(assets / "Resources");
        fs::create_directories(assets / "fonts");
        const fs::path font = assets / "fonts" / "DejaVuSans.ttf";
        // The temporary stream closes at the end of this statement, so the cut font is fully on
        // disk before the program starts.
        std::ofstream(font, std::ios::binary) << bytes.substr(0, length);

        const Outcome r = run(fmt::format("--headless --frames 5 --assets '{}' --data-dir '{}'", assets.string(), (dir / "data").string()));

        EXPECT_EQ(r.exitCode, 3) << "an asset error, not a crash";
        // One matcher in ElementsAre means exactly one non-empty line on stderr, and it must hold
        // the font's full path.
        EXPECT_THAT(linesOf(r.err), ElementsAre(HasSubstr(font.string()))) << r.err;
        EXPECT_THAT(r.out, testing::Not(HasSubstr("ran ")));
    }
}

// Stopped partway, as a player's Ctrl-C or a service manager stops it: what was written is
// whole, and the run does not pass for one that did what it was asked.
TEST_F(HeadlessTest, ARunStoppedBySignalSaysSoWithTheShellsCodeForIt) {
    struct Case {
        int signal;
        const char* name;
        int exitCode;
    };
    for (const Case& c : {Case{SIGINT, "SIGINT", 130}, Case{SIGTERM, "SIGTERM", 143}}) {
        SCOPED_TRACE(c.name);
        const fs::path trace = dir / fmt::format("{}.ndjson", c.name);
        Running game({RINGSQUAD_BINARY, "--headless", "--autoplay", "--levels", "50", "--data-dir", (dir / c.name).string(),
                      "--trace", trace.string()},
                     dir / "stderr");
        // The first progress line: well under way, far from its fifty levels.
        ASSERT_TRUE(game.awaitLine(120)) << game.out;
        ASSERT_EQ(::kill(game.pid(), c.signal), 0);

        EXPECT_EQ(game.finish(120), c.exitCode) << game.out;
        EXPECT_THAT(game.out, HasSubstr("ran "));
        EXPECT_THAT(readFile(dir / "stderr"), HasSubstr(fmt::format("stopped by {}", c.name)));
        const std::vector<std::string> lines = linesOf(readFile(trace));
        ASSERT_FALSE(lines.empty());
        for (const std::string& line : lines) EXPECT_TRUE(nlohmann::json::parse(line, nullptr, false).is_object()) << line;
    }
}

}  // namespace
