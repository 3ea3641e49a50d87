// Clone on live and missing data assets, and GetFlags over enumerations declared out of order.

#include "game/toolkit/nimbo_extensions.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/toolkit/nimbo_sco.h"

// At global scope, as the game's own assets are, so the logged type name reads as written.
class CloneTestChapter : public NimboSCO {
public:
    int killTarget = 100;
    std::vector<int> waveSizes{4, 8};
};

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

TEST(NimboExtensionsClone, CopiesEveryFieldAndTheNameIntoANewAsset) {
    CloneTestChapter source;
    source.name = "Chapter 3";
    source.killTarget = 250;
    source.waveSizes = {5, 10, 20};

    std::unique_ptr<CloneTestChapter> copy = NimboExtensions::Clone(&source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Chapter 3");
    EXPECT_EQ(copy->killTarget, 250);
    EXPECT_THAT(copy->waveSizes, ElementsAre(5, 10, 20));

    // A copy of its own: changing or destroying it leaves the source as it was.
    copy->killTarget = 1;
    copy->waveSizes.push_back(40);
    copy->destroy();
    EXPECT_EQ(source.killTarget, 250);
    EXPECT_THAT(source.waveSizes, ElementsAre(5, 10, 20));
    EXPECT_TRUE(source.isAlive());
}

TEST(NimboExtensionsClone, MissingAssetLogsItsTypeAndGivesADefault) {
    CloneTestChapter destroyed;
    destroyed.name = "Old";
    destroyed.killTarget = 7;
    destroyed.destroy();

    using Clone = std::function<std::unique_ptr<CloneTestChapter>()>;
    const std::pair<const char*, Clone> cases[] = {
        {"none", [] { return NimboExtensions::Clone<CloneTestChapter>(nullptr); }},
        {"destroyed, by pointer", [&] { return NimboExtensions::Clone(&destroyed); }},
        {"destroyed, by ref", [&] { return NimboExtensions::Clone(engine::Ref<CloneTestChapter>(destroyed)); }},
    };
    for (const auto& [what, clone] : cases) {
        SCOPED_TRACE(what);
        engine::log::Capture log;
        std::unique_ptr<CloneTestChapter> copy = clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->name, "");
        EXPECT_EQ(copy->killTarget, 100);
        EXPECT_THAT(copy->waveSizes, ElementsAre(4, 8));
        EXPECT_TRUE(copy->isAlive());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, spdlog::level::err);
        EXPECT_EQ(log.lines()[0].text,
                  "Clone: the source CloneTestChapter data asset is missing; returning a default CloneTestChapter");
    }
}

// Declared out of numeric order, with a combined member, as flag enumerations often are.
enum class Sides : unsigned { Both = 6, None = 0, Right = 4, Left = 2 };
constexpr std::array<Sides, 4> EnumMembers(Sides) { return {Sides::Both, Sides::None, Sides::Right, Sides::Left}; }

// A signed enumeration: -1 compares as the largest unsigned value, so it comes last.
enum class Mask : int { All = -1, Zero = 0, Low = 1 };
constexpr std::array<Mask, 3> EnumMembers(Mask) { return {Mask::All, Mask::Zero, Mask::Low}; }

template <class E>
std::vector<E> flagsOf(E input) {
    const auto flags = NimboExtensions::GetFlags(input);
    return std::vector<E>(flags.begin(), flags.end());
}

TEST(NimboExtensionsGetFlags, ProducesTheContainedMembersInAscendingOrder) {
    struct Case {
        unsigned input;
        std::vector<Sides> expected;
    };
    const Case cases[] = {
        {0, {Sides::None}},
        {6, {Sides::None, Sides::Left, Sides::Right, Sides::Both}},
        {2, {Sides::None, Sides::Left}},  // part of Both's bits: Both is not contained
        {4 | 8, {Sides::None, Sides::Right}},
        {1 | 8, {Sides::None}},  // only bits no member names
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_THAT(flagsOf(static_cast<Sides>(c.input)), ElementsAreArray(c.expected));
    }
}

TEST(NimboExtensionsGetFlags, OrdersSignedMembersAsUnsigned) {
    EXPECT_THAT(flagsOf(Mask::All), ElementsAre(Mask::Zero, Mask::Low, Mask::All));
    EXPECT_THAT(flagsOf(Mask::Low), ElementsAre(Mask::Zero, Mask::Low));
}

}  // namespace
