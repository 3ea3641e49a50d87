// Whole-number tuning values: read by name from their own folder, a fraction refused rather
// than cut.

#include "game/progression/int_value.h"

#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/resource_root.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Reads one good whole number through IntValue::Named, then puts a bad file beside it and expects
// the next load to fail with the bad file's path and field.
TEST(IntValueTest, AWholeNumberReadsAndAFractionStopsTheLoadNamingTheFile) {
    testsupport::TempDir temp{"ringsquad-intvalues"};
    const testsupport::ScopedResourceRoot root(temp.path());
    fs::create_directories(temp / "IntValues");
    std::ofstream(temp / "IntValues" / "bossLimit.json") << R"({"value": -7})";
    IntValue::ForgetCatalogue();
    EXPECT_EQ(IntValue::Named("bossLimit").Value(), -7);

    const fs::path bad = temp / "IntValues" / "waveCap.json";
    std::ofstream(bad) << R"({"value": 2.5})";
    IntValue::ForgetCatalogue();
    // The name asked for is the valid one, yet waveCap.json is blamed: the first lookup after
    // forgetting checks the whole folder.
    EXPECT_THAT(testsupport::assetError([] { IntValue::Named("bossLimit"); }),
                testing::StartsWith(bad.string() + ": field \"value\""));
    IntValue::ForgetCatalogue();
}

}  // namespace
