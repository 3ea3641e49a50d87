// The publisher kit: reports kept in memory in order, appended to reports.ndjson one line each
// without ever touching the lines already there, and a report that cannot be written logged
// and kept, never thrown.

#include "engine/publisher/publisher.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using engine::LevelReport;
using engine::Publisher;
using json = nlohmann::ordered_json;
using testing::ElementsAre;
using testing::HasSubstr;

using testsupport::readFile;

namespace {

// getline drops the newline and also returns a last piece that has none, so the count of lines
// cannot show whether the file ends cleanly. A file that cannot be opened gives an empty list, not
// an error.
std::vector<std::string> fileLines(const fs::path& p) {
    std::vector<std::string> lines;
    std::ifstream in(p, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The line without its wall-clock time, which the tests cannot know; checks the time's form.
json withoutTime(const std::string& line) {
    json j = json::parse(line);
    EXPECT_TRUE(j.contains("time")) << line;
    // The check above does not stop the function. Going on without the key would make operator[]
    // add a null, and reading that as a string throws.
    if (!j.contains("time")) return j;
    const std::string time = j["time"].get<std::string>();
    EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << time;
    // ordered_json keeps the keys as they stood in the line, so back() is the value written last.
    EXPECT_EQ(j.back(), j["time"]) << "the time comes last";
    j.erase("time");
    return j;
}

// What withoutTime should leave of a line. Two ordered_json objects are equal only with their keys
// in the same order, so the order written here is part of what the tests check.
const json kStart1 = {{"report", "level_start"}, {"level", 1}};
const json kLost = {{"report", "level_end"}, {"success", false}, {"score", 0.0}};
const json kWon = {{"report", "level_end"}, {"success", true}, {"score", 0.0}};

// Each test runs on a new fixture and so on its own folder. file() is worked out from the folder
// alone and creates nothing, so a test can put something in the file's place before it makes a
// publisher.
class PublisherTest : public testing::Test {
protected:
    // These tests provoke errors on purpose; the capture still sees every line.
    void SetUp() override { engine::log::setConsoleLevel(spdlog::level::off); }
    void TearDown() override { engine::log::setConsoleLevel(spdlog::level::trace); }

    testsupport::TempDir dir{"ringsquad-publisher"};
    fs::path file() const { return dir / "reports.ndjson"; }
};

TEST_F(PublisherTest, KeepsEveryReportInOrderAndTellsItsListeners) {
    Publisher publisher;
    std::vector<std::string> heard;
    auto listener = [&heard](const LevelReport& r) { heard.push_back(Publisher::fileLine(r)); };
    // The delegate is made from a pointer to the lambda, so the lambda is a named local that lives
    // through all four reports.
    publisher.reported.add(engine::Delegate<const LevelReport&>::of(&listener));

    publisher.levelStart(3);
    publisher.levelEnd(true, 0.0);
    publisher.levelStart(4);
    publisher.levelEnd(false, 12.5);

    const std::vector<LevelReport>& r = publisher.reports();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].kind, LevelReport::Kind::Start);
    EXPECT_EQ(r[0].level, 3);
    EXPECT_EQ(r[1].kind, LevelReport::Kind::End);
    EXPECT_TRUE(r[1].success);
    EXPECT_EQ(r[2].level, 4);
    EXPECT_FALSE(r[3].success);
    EXPECT_EQ(r[3].score, 12.5);
    // Not strictly less, because all four reports can fall within the same millisecond.
    EXPECT_LE(r[0].time, r[3].time);
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(withoutTime(heard[0]), (json{{"report", "level_start"}, {"level", 3}}));
    EXPECT_EQ(withoutTime(heard[3]), (json{{"report", "level_end"}, {"success", false}, {"score", 12.5}}));
    EXPECT_TRUE(publisher.file().empty()) << "in memory only";
}

TEST_F(PublisherTest, AppendsOneLinePerReportAfterTheLinesOfEarlierRuns) {
    {
        // The inner scope ends this publisher before the second is made on the same folder, as a
        // finished run would.
        Publisher first(dir.path());
        EXPECT_EQ(first.file(), file());
        first.levelStart(1);
        first.levelEnd(false, 0.0);
    }
    const std::string earlier = readFile(file());
    Publisher second(dir.path());
    second.levelStart(1);
    second.levelEnd(true, 0.0);
    EXPECT_EQ(second.reports().size(), 2u) << "a publisher keeps only its own run's reports";

    const std::string now = readFile(file());
    // If the file had shrunk, substr would return a shorter string and the comparison would fail
    // too, so this catches truncation as well as rewriting.
    EXPECT_EQ(now.substr(0, earlier.size()), earlier) << "earlier lines stay byte for byte";
    const std::vector<std::string> lines = fileLines(file());
    ASSERT_EQ(lines.size(), 4u);
    // Checked on the raw text, because fileLines gives the same four lines with or without the
    // last newline.
    EXPECT_EQ(now.back(), '\n');
    EXPECT_EQ(withoutTime(lines[0]), kStart1);
    EXPECT_EQ(withoutTime(lines[1]), kLost);
    EXPECT_EQ(withoutTime(lines[2]), kStart1);
    EXPECT_EQ(withoutTime(lines[3]), kWon);
    // The parsed comparisons cannot see spaces, and they take a score of 0 as equal to 0.0. Only
    // the raw text pins both.
    EXPECT_THAT(lines[0], testing::StartsWith(R"({"report":"level_start","level":1,"time":")")) << "compact, keys in order";
    EXPECT_THAT(lines[1], testing::StartsWith(R"({"report":"level_end","success":false,"score":0.0,"time":")"));
}

TEST_F(PublisherTest, MakesAMissingDataFolder) {
    // Two levels are missing, so making just the last folder would not be enough. The file is
    // looked at only after a report, which leaves open whether the constructor or the first report
    // makes the folders.
    Publisher publisher(dir / "not" / "yet");
    publisher.levelStart(2);
    const std::vector<std::string> lines = fileLines(dir / "not" / "yet" / "reports.ndjson");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(withoutTime(lines[0]), (json{{"report", "level_start"}, {"level", 2}}));
}

TEST_F(PublisherTest, AHalfLineAnEarlierRunLeftIsClosedBeforeTheNextReport) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the publisher is made. The first literal is a whole line with its newline; the second breaks
    // off inside a value and has none.
    std::ofstream(file(), std::ios::binary) << R"({"report":"level_start","level":1,"time":"x"})" "\n" R"({"report":"level_e)";
    Publisher publisher(dir.path());
    publisher.levelEnd(false, 0.0);
    const std::vector<std::string> lines = fileLines(file());
    // The whole line, the broken piece and the new report. Without a newline put in between, the
    // report would join the piece, leaving two lines of which the second does not parse.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], R"({"report":"level_e)") << "kept as it was, for a person to look at";
    EXPECT_EQ(withoutTime(lines[2]), kLost);
}

TEST_F(PublisherTest, AReportThatCannotBeWrittenIsLoggedAndKeptInMemory) {
    struct Case {
        const char* what;
        fs::path dir;
        std::string says;
    };
    fs::create_directories(dir / "taken" / "reports.ndjson");  // a folder where the file should be
    std::ofstream(dir / "plain-file") << "not a folder";
    const Case cases[] = {
        {"the file's name is a folder's", dir / "taken", "cannot open " + (dir / "taken" / "reports.ndjson").string() + ": "},
        {"the data folder is a file", dir / "plain-file", "cannot open " + (dir / "plain-file" / "reports.ndjson").string() + ": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the count starts at zero, and made before the publisher, so
        // a line logged by the constructor would count too. Exactly two lines therefore means that
        // only the reports log.
        engine::log::Capture log;
        Publisher publisher(c.dir);
        int heard = 0;
        auto listener = [&heard](const LevelReport&) { ++heard; };
        publisher.reported.add(engine::Delegate<const LevelReport&>::of(&listener));
        publisher.levelStart(1);
        publisher.levelEnd(true, 0.0);
        EXPECT_EQ(publisher.reports().size(), 2u);
        EXPECT_EQ(heard, 2) << "the trace still hears of them";
        ASSERT_EQ(log.lines().size(), 2u) << "one error a report";
        EXPECT_EQ(log.lines()[0].level, spdlog::level::err);
        // Only the start is compared: the reason after the last colon differs with the obstacle
        // and is left open.
        EXPECT_THAT(log.lines()[0].text, testing::StartsWith("publisher: level_start report not saved: " + c.says));
        EXPECT_THAT(log.lines()[1].text, testing::StartsWith("publisher: level_end report not saved: " + c.says));
    }
    // The failed reports must leave both obstacles as they were, neither replaced nor written
    // into.
    EXPECT_TRUE(fs::is_directory(dir / "taken" / "reports.ndjson"));
    EXPECT_EQ(readFile(dir / "plain-file"), "not a folder");
}

TEST_F(PublisherTest, SomethingOtherThanAFileInTheFilesPlaceIsRefusedNotWaitedOn) {
    // A pipe with no reader would block an ordinary open for writing until one came.
    ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0);
    engine::log::Capture log;
    Publisher publisher(dir.path());
    // If the open did wait, this call would never return, and the test would hang instead of
    // failing at a check.
    publisher.levelStart(1);
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_THAT(log.texts()[0], HasSubstr(file().string()));
    EXPECT_EQ(publisher.reports().size(), 1u);
}

// A full disk or the file-size limit lets part of a line in; that part comes out again, so the
// file holds the earlier lines exactly and the next report that fits starts a clean line.
TEST_F(PublisherTest, ALineThatDoesNotFitWholeIsTakenOutAgain) {
    Publisher publisher(dir.path());
    publisher.levelStart(1);
    const std::string before = readFile(file());

    // As the program does: past the limit a write fails instead of the signal ending the run.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Only the soft limit is lowered. The hard limit keeps its value, so the old soft limit can be
    // set again without privileges.
    rlimit limit = previous;
    // The level 1 start line takes 69 bytes with its newline, so the limit becomes 89. The
    // level_end line needs 85 more, of which 20 fit: the write begins and then stops partway.
    limit.rlim_cur = before.size() + 20;  // room for a third of the next line
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    engine::log::Capture log;
    publisher.levelEnd(false, 0.0);
    // The limit and the signal handler belong to the whole process. Both are put back before the
    // assertions below, since a failing ASSERT leaves the test at once and would pass them on to
    // later tests.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_THAT(log.texts()[0], testing::StartsWith("publisher: level_end report not saved: cannot write " + file().string() + ": "));
    EXPECT_EQ(readFile(file()), before);
    EXPECT_EQ(publisher.reports().size(), 2u);

    // The same publisher goes on after its failure. Two lines in the file, against three reports
    // made, show that the failed one is not written later.
    publisher.levelEnd(true, 0.0);
    const std::vector<std::string> lines = fileLines(file());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(withoutTime(lines[1]), kWon);
}

TEST_F(PublisherTest, GameCodeSendsToTheInstalledPublisherOrOneInMemory) {
    Publisher& builtIn = Publisher::current();
    EXPECT_TRUE(builtIn.file().empty());
    Publisher mine(dir.path());
    Publisher::setCurrent(&mine);
    Publisher::current().levelStart(5);
    // The installed publisher is a local, so it is taken out before it is destroyed. This also
    // comes before the ASSERT below, whose early return would otherwise leave later callers with a
    // dangling pointer.
    Publisher::setCurrent(nullptr);
    // The same object as before, not a new one, so reports it already holds are not lost by
    // installing another for a while.
    EXPECT_EQ(&Publisher::current(), &builtIn);
    ASSERT_EQ(mine.reports().size(), 1u);
    EXPECT_EQ(mine.reports()[0].level, 5);
    EXPECT_EQ(fileLines(file()).size(), 1u);
}

}  // namespace
