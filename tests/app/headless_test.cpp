// The real program, run as a player or a script would run it.

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/asset_copy.h"
#include "tests/support/damaged_json.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

using testsupport::readFile;

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class HeadlessTest : public testing::Test {
protected:
    Outcome run(const std::string& args) {
        const std::string command =
            fmt::format("'{}' {} >'{}' 2>'{}'", RINGSQUAD_BINARY, args, (dir / "stdout").string(), (dir / "stderr").string());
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
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(j.is_object()) << line;
        if (j.contains("scene")) scenes.push_back(j["scene"]);
    }
    EXPECT_THAT(scenes, ElementsAre("Intro", "Transition", "Game"));
    // The writability check leaves nothing behind in the player's data folder: only the
    // level's start report is there.
    std::vector<std::string> saved;
    for (const fs::directory_entry& e : fs::directory_iterator(dir / "data")) saved.push_back(e.path().filename().string());
    EXPECT_THAT(saved, ElementsAre("reports.ndjson"));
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
    const Case cases[] = {
        {"unknown flag", "--headless --frames 3 --bogus", std::nullopt, "--bogus"},
        {"data folder under a regular file", fmt::format("--headless --frames 3 --data-dir '{}'", underFile), 2, underFile},
        {"run length not a number", fmt::format("--headless --seconds nan --data-dir '{}'", data), std::nullopt, "--seconds"},
        {"trace in a missing folder", fmt::format("--headless --frames 3 --data-dir '{}' --trace '{}'", data, lostTrace), 2,
         lostTrace},
        {"levels counted with nobody to play them", fmt::format("--headless --levels 2 --data-dir '{}'", data), 2, "--levels"},
        {"pictures of a bot's play with no bot", fmt::format("--headless --shots '{}' --data-dir '{}'", data, data), 2,
         "--shots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run(c.args);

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
}

TEST_F(HeadlessTest, NumbersOnTheCommandLineAreDecimalAndAWrongOneIsNamed) {
    struct Case {
        std::string args;
        const char* flag;
    };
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
    for (const std::string name : {"first", "second"}) {
        SCOPED_TRACE(name);
        const fs::path trace = dir / (name + ".ndjson");
        const Outcome r = run(fmt::format("--headless --autoplay --levels 1 --seed 5 --assets '{}' --data-dir '{}' --trace '{}'",
                                          assets.string(), (dir / name).string(), trace.string()));

        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_THAT(linesOf(r.out),
                    testing::Contains(testing::MatchesRegex(
                        "level 1  chapter 1  WIN   kills [0-9]+  player level [0-9]+  game [0-9]+\\.[0-9] s  wall [0-9]+\\.[0-9] s")))
            << r.out;
        EXPECT_THAT(r.out, testing::Not(HasSubstr("loaded"))) << "the level lines tell the run";
        traces.push_back(readFile(trace));
    }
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

TEST_F(HeadlessTest, AFontFileCutShortStopsWithOneMessageNamingIt) {
    const fs::path whole = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(whole)) GTEST_SKIP() << whole << " is not installed";
    const std::string bytes = readFile(whole);
    for (std::size_t length : {std::size_t{2000}, std::size_t{300000}}) {
        SCOPED_TRACE(length);
        const fs::path assets = dir / fmt::format("assets-{}", length);
        fs::create_directories(assets / "Resources");
        fs::create_directories(assets / "fonts");
        const fs::path font = assets / "fonts" / "DejaVuSans.ttf";
        std::ofstream(font, std::ios::binary) << bytes.substr(0, length);

        const Outcome r = run(fmt::format("--headless --frames 5 --assets '{}' --data-dir '{}'", assets.string(), (dir / "data").string()));

        EXPECT_EQ(r.exitCode, 3) << "an asset error, not a crash";
        EXPECT_THAT(linesOf(r.err), ElementsAre(HasSubstr(font.string()))) << r.err;
        EXPECT_THAT(r.out, testing::Not(HasSubstr("ran ")));
    }
}

}  // namespace
