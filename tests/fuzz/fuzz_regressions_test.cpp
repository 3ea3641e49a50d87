// Every input kept under tests/data/fuzz/<target>/ replayed through its fuzz target: inputs
// the fuzzers once crashed on, and corner cases worth keeping (deep nesting, odd numbers).
// A finding aborts the test's process with a "fuzz finding:" line or a sanitizer report, or
// fails it with the exception that escaped.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "fuzz/fuzz_targets.h"

namespace fs = std::filesystem;

namespace {

const fs::path kInputs = fs::path(RINGSQUAD_TEST_DATA) / "fuzz";

struct Replay {
    const fuzz::Target* target;
    fs::path file;
};

// Printed by gtest when a replay fails: the file to look at.
void PrintTo(const Replay& replay, std::ostream* out) { *out << replay.file.string(); }

std::vector<Replay> replays() {
    std::vector<Replay> all;
    for (const fuzz::Target& target : fuzz::kTargets) {
        const fs::path dir = kInputs / target.name;
        if (!fs::is_directory(dir)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) all.push_back({&target, file});
    }
    return all;
}

// "data_asset_deep_nesting_json": gtest takes letters, digits and '_' only.
std::string testName(const testing::TestParamInfo<Replay>& info) {
    std::string name = std::string(info.param.target->name) + "_" + info.param.file.filename().string();
    std::replace_if(name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

class FuzzRegressionTest : public testing::TestWithParam<Replay> {
protected:
    // The prefs target provokes warnings on purpose, on nearly every input.
    void SetUp() override { engine::log::setConsoleLevel(spdlog::level::off); }
    void TearDown() override { engine::log::setConsoleLevel(spdlog::level::trace); }
};

TEST_P(FuzzRegressionTest, ReplaysWithoutAFinding) {
    std::ifstream in(GetParam().file, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << GetParam().file;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    GetParam().target->run(bytes.data(), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Kept, FuzzRegressionTest, testing::ValuesIn(replays()), testName);

// A renamed target or moved folder would otherwise drop its replays without a word.
TEST(FuzzRegressions, EveryTargetHasInputsToReplay) {
    for (const fuzz::Target& target : fuzz::kTargets) {
        SCOPED_TRACE(target.name);
        const fs::path dir = kInputs / target.name;
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        EXPECT_FALSE(fs::is_empty(dir)) << dir;
    }
}

}  // namespace
