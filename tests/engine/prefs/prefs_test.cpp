#include "engine/prefs/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using engine::Prefs;
using testing::HasSubstr;

using testsupport::readFile;

namespace {

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        // These tests provoke errors on purpose; the capture still sees every line.
        engine::log::setConsoleLevel(spdlog::level::off);
    }
    void TearDown() override {
        engine::log::setConsoleLevel(spdlog::level::trace);
        Prefs::setCurrent(nullptr);
    }

    fs::path file() const { return dir / "prefs.json"; }

    testsupport::TempDir temp{"ringsquad-prefs"};
    const fs::path& dir = temp.path();
};

TEST_F(PrefsTest, ValuesSurviveIntoASecondStore) {
    {
        Prefs prefs(dir);
        EXPECT_FALSE(prefs.hasKey("chapter"));
        EXPECT_EQ(prefs.getInt("chapter", 7), 7);
        prefs.setInt("chapter", 3);
        prefs.setInt("lowest", std::numeric_limits<int>::min());
        prefs.setInt("highest", std::numeric_limits<int>::max());
        prefs.setInt("chapter", 4);  // the last write wins
        ASSERT_TRUE(prefs.save());
    }
    Prefs again(dir);
    EXPECT_TRUE(again.hasKey("chapter"));
    EXPECT_EQ(again.getInt("chapter"), 4);
    EXPECT_EQ(again.getInt("lowest"), std::numeric_limits<int>::min());
    EXPECT_EQ(again.getInt("highest"), std::numeric_limits<int>::max());
    EXPECT_EQ(again.getInt("missing"), 0);
    // Stored as plain JSON numbers, so a player or a tool can read the file.
    EXPECT_EQ(nlohmann::json::parse(readFile(file()))["chapter"], 4);
}

TEST_F(PrefsTest, SaveCreatesMissingDirectories) {
    const fs::path nested = dir / "a" / "b";
    Prefs prefs(nested);
    prefs.setInt("chapter", 1);
    ASSERT_TRUE(prefs.save());
    EXPECT_EQ(Prefs(nested).getInt("chapter"), 1);
}

TEST_F(PrefsTest, EntriesThatAreNotIntsAreReportedAsAbsentButKeptOnSave) {
    const nlohmann::json original = {
        {"chapter", 2},        {"name", "Ada"},        {"ratio", 0.5},         {"whole", 1.0},
        {"flag", true},        {"nothing", nullptr},   {"list", {1, 2, 3}},    {"nested", {{"a", {{"b", 1}}}}},
        {"big", 3000000000u},  {"small", -3000000000}, {"text", "3"},
    };
    writeFile(file(), original.dump());

    engine::log::Capture log;
    Prefs prefs(dir);
    for (const char* key : {"name", "ratio", "whole", "flag", "nothing", "list", "nested", "big", "small", "text"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(prefs.hasKey(key));
        EXPECT_EQ(prefs.getInt(key, -9), -9);
    }
    // A value read every frame must not flood the log.
    log.clear();
    EXPECT_EQ(prefs.getInt("name", 5), 5);
    EXPECT_TRUE(log.texts().empty());

    prefs.setInt("chapter", 3);
    ASSERT_TRUE(prefs.save());
    nlohmann::json expected = original;
    expected["chapter"] = 3;
    EXPECT_EQ(nlohmann::json::parse(readFile(file())), expected);
}

TEST_F(PrefsTest, NonIntEntryWarnsOnceNamingFileAndKey) {
    writeFile(file(), R"({"name": "Ada"})");
    Prefs prefs(dir);
    engine::log::Capture log;
    prefs.getInt("name", 1);
    prefs.getInt("name", 1);
    EXPECT_THAT(log.texts(), testing::ElementsAre(fmt::format(
                                 "preferences {}: \"name\" holds \"Ada\", not an int; using 1", file().string())));
}

TEST_F(PrefsTest, SaveReplacesTheFileAsAWholeAndLeavesNoTempFile) {
    Prefs prefs(dir);
    // Written after the store was read: a longer old file, a second link to it (which an
    // in-place rewrite would change) and a temp file left by a save that crashed.
    writeFile(file(), R"({"old": 1, "padding": ")" + std::string(4096, 'x') + "\"}");
    fs::create_hard_link(file(), dir / "old-link");
    writeFile(dir / "prefs.json.tmp", "half a file");

    prefs.setInt("chapter", 5);
    ASSERT_TRUE(prefs.save());

    EXPECT_EQ(nlohmann::json::parse(readFile(file())), nlohmann::json({{"chapter", 5}}));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
    EXPECT_THAT(readFile(dir / "old-link"), testing::StartsWith(R"({"old": 1)"));
}

TEST_F(PrefsTest, SaveUnderARegularFileFailsWithOneErrorNamingPathAndCause) {
    writeFile(dir / "blocker", "a file where a directory should be");
    const fs::path target = dir / "blocker" / "data";
    Prefs prefs(target);
    prefs.setInt("chapter", 2);

    engine::log::Capture log;
    EXPECT_FALSE(prefs.save());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, spdlog::level::err);
    EXPECT_THAT(log.lines()[0].text, HasSubstr((target / "prefs.json").string()));
    EXPECT_THAT(log.lines()[0].text, HasSubstr("Not a directory"));
    EXPECT_EQ(readFile(dir / "blocker"), "a file where a directory should be");
    // The value is still there for a later attempt.
    EXPECT_EQ(prefs.getInt("chapter"), 2);
}

TEST_F(PrefsTest, FailedWriteKeepsTheOldFileAndALaterSaveSucceeds) {
    writeFile(file(), R"({"chapter": 1})");
    Prefs prefs(dir);
    prefs.setInt("chapter", 2);
    // A directory in the temp file's place makes the write fail even for root.
    fs::create_directory(dir / "prefs.json.tmp");

    engine::log::Capture log;
    EXPECT_FALSE(prefs.save());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, spdlog::level::err);
    EXPECT_THAT(log.lines()[0].text, HasSubstr((dir / "prefs.json.tmp").string()));
    EXPECT_THAT(log.lines()[0].text, HasSubstr("is a folder"));
    EXPECT_EQ(readFile(file()), R"({"chapter": 1})");

    fs::remove(dir / "prefs.json.tmp");
    EXPECT_TRUE(prefs.save());
    EXPECT_EQ(Prefs(dir).getInt("chapter"), 2);
}

// Should a save wait on a FIFO for a reader after all, this opens its other end once a test has
// plainly hung, so the test fails (rescued() is true) instead of blocking the whole suite. Not
// a measure of time: any save that does not hang is over long before.
class FifoRescue {
public:
    explicit FifoRescue(fs::path fifo)
        : thread_([this, fifo = std::move(fifo)] {
              std::unique_lock lock(mutex_);
              if (done_.wait_for(lock, std::chrono::seconds(20), [this] { return finished_; })) return;
              rescued_ = true;
              const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
              done_.wait(lock, [this] { return finished_; });
              if (reader >= 0) ::close(reader);
          }) {}
    ~FifoRescue() { finish(); }
    // True when the save had to be let go.
    bool finish() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        if (thread_.joinable()) thread_.join();
        return rescued_;
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    bool rescued_ = false;
    std::thread thread_;
};

TEST_F(PrefsTest, ATempFileInTheWayIsClearedAtStartUpOnlyWhenOursAndNeverWrittenThrough) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& tmp, const fs::path& victim)> make;
        bool ours;          // cleared at start-up and replaced by the save
        const char* named;  // else the save's one error says what is there
        bool asRoot = false;  // takes root to make
    };
    const Case cases[] = {
        {"a save cut short by SIGKILL", [](const fs::path& tmp, const fs::path&) { writeFile(tmp, R"({"chap)"); }, true, ""},
        {"a FIFO", [](const fs::path& tmp, const fs::path&) { ASSERT_EQ(::mkfifo(tmp.c_str(), 0644), 0); }, false,
         "is a FIFO"},
        {"a link to another file", [](const fs::path& tmp, const fs::path& victim) { fs::create_symlink(victim, tmp); },
         false, "is a symbolic link"},
        {"a link to nowhere", [](const fs::path& tmp, const fs::path& victim) { fs::create_symlink(victim.string() + "-gone", tmp); },
         false, "is a symbolic link"},
        {"another name of another file", [](const fs::path& tmp, const fs::path& victim) { fs::create_hard_link(victim, tmp); },
         false, "is a file with another name elsewhere"},
        {"another user's file",
         [](const fs::path& tmp, const fs::path&) {
             writeFile(tmp, "theirs");
             ASSERT_EQ(::chown(tmp.c_str(), 65534, 65534), 0);
         },
         false, "is a file of another user", true},
    };
    // One case each: a failed assertion ends its own case only.
    const auto check = [](const Case& c) {
        const testsupport::TempDir home{"ringsquad-prefs-tmp"};
        const fs::path data = home / "data";
        const fs::path tmp = data / "prefs.json.tmp";
        const fs::path victim = home / "victim.txt";
        fs::create_directory(data);
        writeFile(data / "prefs.json", R"({"chapter": 1})");
        writeFile(victim, "not the game's");
        c.make(tmp, victim);
        const fs::file_type there = fs::symlink_status(tmp).type();

        Prefs prefs(data);
        EXPECT_EQ(fs::symlink_status(tmp).type(), c.ours ? fs::file_type::not_found : there) << "at start-up";
        prefs.setInt("chapter", 2);
        engine::log::Capture log;
        FifoRescue rescue(tmp);
        const bool saved = prefs.save();
        EXPECT_FALSE(rescue.finish()) << "the save waited on the FIFO";

        EXPECT_EQ(readFile(victim), "not the game's");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / "prefs.json")));
        if (c.ours) {
            EXPECT_TRUE(saved);
            EXPECT_EQ(Prefs(data).getInt("chapter"), 2);
            return;
        }
        // Refused, said once, and the game goes on with its values.
        EXPECT_FALSE(saved);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, spdlog::level::err);
        EXPECT_THAT(log.lines()[0].text, HasSubstr(tmp.string()));
        EXPECT_THAT(log.lines()[0].text, HasSubstr(c.named));
        EXPECT_EQ(readFile(data / "prefs.json"), R"({"chapter": 1})");
        EXPECT_EQ(fs::symlink_status(tmp).type(), there) << "left as it is";
        EXPECT_EQ(prefs.getInt("chapter"), 2);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.asRoot || ::geteuid() == 0) check(c);
    }
}

// `depth` arrays one inside the other: "[[[...]]]".
std::string nested(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

TEST_F(PrefsTest, ANumberPastWhatADoubleHoldsIsABadValueOfItsKeyAndTheOtherKeysStay) {
    const std::string digits400 = "1" + std::string(400, '0');
    struct Case {
        std::string entry;  // the JSON of "SoundVolume"
        const char* read;   // what its warning says it holds
    };
    const Case cases[] = {
        {"1e400", "1.7976931348623157e+308"},
        {"-1e400", "-1.7976931348623157e+308"},
        {"1.5E+99999", "1.7976931348623157e+308"},
        {digits400, "1.7976931348623157e+308"},
        {"-" + digits400 + ".5e3", "-1.7976931348623157e+308"},
        {"[1e400, {\"in\": -1e400}]", "[1.7976931348623157e+308,{\"in\":-1.7976931348623157e+308}]"},
        // Only numbers: the same characters in a string are left alone.
        {"\"1e400 \\\" 1e400\"", "\"1e400 \\\" 1e400\""},
        {"1e308", "1e+308"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.substr(0, 40));
        writeFile(file(), R"({"ChapterIndex": 3, "SoundVolume": )" + c.entry + R"(, "ScreenShake": 0})");
        engine::log::Capture log;
        Prefs prefs(dir);
        EXPECT_EQ(prefs.getInt("ChapterIndex", -1), 3);
        EXPECT_EQ(prefs.getInt("ScreenShake", -1), 0);
        EXPECT_EQ(prefs.getInt("SoundVolume", 100), 100);
        EXPECT_THAT(log.texts(), testing::ElementsAre(fmt::format(
                                     "preferences {}: \"SoundVolume\" holds {}, not an int; using 100", file().string(), c.read)));
        EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt"));
        // Saved as read, so the next start reads the same.
        prefs.setInt("ChapterIndex", 4);
        ASSERT_TRUE(prefs.save());
        Prefs again(dir);
        EXPECT_EQ(again.getInt("ChapterIndex", -1), 4);
        EXPECT_EQ(again.getInt("SoundVolume", 100), 100);
        fs::remove(file());
    }
}

TEST_F(PrefsTest, CorruptFileIsMovedAsideIntactAndReplacedByDefaults) {
    const std::string cases[] = {
        "{\"chapter\": 3",              // cut short
        "chapter = 3",                  // not JSON
        "",                             // empty
        "[1, 2, 3]",                    // JSON, not an object
        "42",                           //
        "\"text\"",                     //
        "{\"name\": \"\xff\xfe\"}",     // bytes that are not UTF-8
        "\xef\xbb\xbf{\"chapter\": 3",  // byte-order mark, then cut short
        "{\"deep\": " + nested(100000) + "}",  // would overflow the stack when written out again
        "{\"deep\": " + nested(32) + "}",  // one level past what the store accepts
    };
    // A bad file found earlier stays where it was put.
    const fs::path older = dir / "prefs.json.corrupt";
    writeFile(older, "an older corrupt file");
    for (const std::string& content : cases) {
        SCOPED_TRACE(testing::PrintToString(content.substr(0, 40)));
        const fs::path aside = dir / "prefs.json.corrupt.1";
        writeFile(file(), content);

        engine::log::Capture log;
        Prefs prefs(dir);
        EXPECT_FALSE(prefs.hasKey("chapter"));
        EXPECT_EQ(prefs.getInt("chapter", 1), 1);
        EXPECT_FALSE(fs::exists(file()));
        EXPECT_EQ(readFile(aside), content);
        EXPECT_THAT(log.texts(), testing::ElementsAre(fmt::format(
                                     "preferences {} are corrupt; moved them to {} and started with defaults",
                                     file().string(), aside.string())));

        prefs.setInt("chapter", 2);
        ASSERT_TRUE(prefs.save());
        log.clear();
        EXPECT_EQ(Prefs(dir).getInt("chapter"), 2);
        EXPECT_TRUE(log.texts().empty());
        EXPECT_EQ(readFile(aside), content);
        fs::remove(file());
        fs::remove(aside);
    }
    EXPECT_EQ(readFile(older), "an older corrupt file");

    // Each further bad file gets the next free number.
    writeFile(dir / "prefs.json.corrupt.1", "the second");
    writeFile(file(), "the third");
    Prefs prefs(dir);
    EXPECT_EQ(readFile(dir / "prefs.json.corrupt.2"), "the third");
    EXPECT_EQ(readFile(dir / "prefs.json.corrupt.1"), "the second");
    EXPECT_EQ(readFile(older), "an older corrupt file");
}

TEST_F(PrefsTest, NestingUpToTheLimitIsKeptAndSavedBackAtABoundedSize) {
    // The entry's array levels plus the store's own object: 32 in all.
    const std::string content = "{\"kept\": " + nested(31) + "}";
    writeFile(file(), content);
    Prefs prefs(dir);
    EXPECT_TRUE(prefs.hasKey("kept"));
    prefs.setInt("chapter", 4);
    ASSERT_TRUE(prefs.save());
    const std::string saved = readFile(file());
    EXPECT_EQ(nlohmann::json::parse(saved)["kept"], nlohmann::json::parse(nested(31)));
    EXPECT_LT(saved.size(), 4096u);
}

TEST_F(PrefsTest, SaveKeepsTheFilesPermissionBits) {
    writeFile(file(), R"({"chapter": 1})");
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    Prefs prefs(dir);
    prefs.setInt("chapter", 2);
    ASSERT_TRUE(prefs.save());
    EXPECT_EQ(fs::status(file()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Prefs(dir).getInt("chapter"), 2);
}

TEST_F(PrefsTest, CurrentStoreCanBeSwappedAndFallsBackToMemory) {
    Prefs mine(dir);
    mine.setInt("chapter", 6);
    Prefs::setCurrent(&mine);
    EXPECT_EQ(&Prefs::current(), &mine);
    EXPECT_EQ(Prefs::current().getInt("chapter"), 6);

    Prefs::setCurrent(nullptr);
    Prefs& builtIn = Prefs::current();
    EXPECT_NE(&builtIn, &mine);
    builtIn.setInt("probe", 1);
    EXPECT_EQ(Prefs::current().getInt("probe"), 1);
    // It has no file: saving reports the failure instead of pretending.
    engine::log::Capture log;
    EXPECT_FALSE(builtIn.save());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(fs::is_empty(dir));
}

class DataDirTest : public testing::Test {
protected:
    void SetUp() override {
        for (auto& [name, value] : saved) {
            if (const char* v = std::getenv(name)) value = v;
        }
    }
    void TearDown() override {
        for (auto& [name, value] : saved) {
            if (value) ::setenv(name, value->c_str(), 1);
            else ::unsetenv(name);
        }
    }
    std::pair<const char*, std::optional<std::string>> saved[2] = {{"XDG_DATA_HOME", {}}, {"HOME", {}}};
};

TEST_F(DataDirTest, XdgDataHomeWinsOnlyWhenAbsolute) {
    ::setenv("HOME", "/home/player", 1);
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* expected;
    } cases[] = {
        {"/data/xdg", "/data/xdg/ringsquad"},
        {nullptr, "/home/player/.local/share/ringsquad"},
        {"", "/home/player/.local/share/ringsquad"},
        {"relative/dir", "/home/player/.local/share/ringsquad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        if (c.xdg) ::setenv("XDG_DATA_HOME", c.xdg, 1);
        else ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(engine::defaultDataDir(), fs::path(c.expected));
    }
}

TEST_F(DataDirTest, WithoutHomeUsesTheUserDatabase) {
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    const fs::path dir = engine::defaultDataDir();
    // Every account in a test environment has a home entry; the point is not to end up at a
    // relative ".local/share" under whatever the working directory is.
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(dir.is_absolute());
    EXPECT_EQ(dir.filename(), "ringsquad");
}

}  // namespace
