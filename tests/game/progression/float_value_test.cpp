// Tuning values read by name from their folder.

#include "game/progression/float_value.h"

#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/asset_error.h"
#include "engine/assets/resources.h"
#include "tests/support/resource_root.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Writes three value files, each holding the length of its own name, and looks them up through
// FloatValue::Named, so a lookup that mixed up two files would show as a wrong number:
// "expPerEnemy" must give 11 and "waveIncreaseSpeed" 17.
TEST(FloatValueTest, ValuesAreFoundByNameAndAMissingOneIsNamed) {
    testsupport::TempDir temp{"ringsquad-values"};
    const testsupport::ScopedResourceRoot root(temp.path());
    fs::create_directories(temp / "Values");
    for (const char* name : {"waveIncreaseSpeed", "expPerEnemy", "chapterEnemy"})
        std::ofstream(temp / "Values" / (std::string(name) + ".json")) << R"({"value": )" << std::string(name).size() << "}";
    // The catalogue is static and outlives a test, so it is dropped here for the new root and
    // again at the end.
    FloatValue::ForgetCatalogue();

    EXPECT_EQ(FloatValue::Named("expPerEnemy").Value(), 11.0f);
    EXPECT_EQ(FloatValue::Named("waveIncreaseSpeed").Value(), 17.0f);
    // Addresses are compared: both lookups must return the same object, not equal copies.
    EXPECT_EQ(&FloatValue::Named("chapterEnemy"), &FloatValue::Named("chapterEnemy"));
    EXPECT_THAT(testsupport::assetError([] { FloatValue::Named("squadProviderTime"); }),
                testing::HasSubstr(R"(Values: no value called "squadProviderTime" (expected squadProviderTime.json))"));
    FloatValue::ForgetCatalogue();
}

}  // namespace
