/*
 * Writes small JSON files under a temporary root, loads them through Resources::loadAll and checks
 * either the assets that come back or the text of the AssetError. Card::read pulls fields through
 * an AssetReader, so a loaded Card shows what each getter returned, while a failed load is turned
 * into a string by loadError for comparison. The resource root is static state shared by the whole
 * process, so the fixture swaps it in before each test and puts the old one back afterwards. Tests
 * that loop over broken content delete the folder on each pass, so one case's files cannot affect
 * the next.
 */
#include "engine/assets/resources.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using engine::AssetError;
using engine::AssetReader;
using engine::Resources;
using testing::ElementsAre;

namespace {

// A data asset that uses every kind of getter, the way game catalogues will.
struct Card : engine::DataAsset {
    // The label, spread and sound start at values unlike the fallbacks in read(), so seeing
    // "none", 1.5 or "shot" in a test proves that the getter supplied the fallback.
    float speed = 0;
    int count = 0;
    bool homing = false;
    std::string label;
    float spread = 0;
    std::string sound;
    std::vector<int> levels;
    std::vector<float> delays;
    std::vector<std::string> tags;
    int damage = 0;
    std::vector<int> waveCounts;

    // Speed and count are required; the rest may be absent. Optional means absent only: a field
    // that is present with the wrong type still fails, as "homing": 1 does, instead of taking its
    // fallback.
    void read(const AssetReader& r) {
        speed = r.getFloat("speed");
        count = r.getInt("count");
        // Runs after getInt, so a missing or non-integer count reports that problem first. This
        // check only sees real integers, such as the 0 in the broken-file cases.
        if (count < 1) r.fail("count", "must be at least 1");
        homing = r.getBool("homing", false);
        label = r.getString("label", "none");
        spread = r.getFloat("spread", 1.5f);
        sound = r.getString("sound", "shot");
        // has() separates an absent array, which becomes an empty one, from a present value of the
        // wrong kind, which getInts reports.
        levels = r.has("levels") ? r.getInts("levels") : std::vector<int>{};
        delays = r.has("delays") ? r.getFloats("delays") : std::vector<float>{};
        tags = r.has("tags") ? r.getStrings("tags") : std::vector<std::string>{};
        // The nested reader remembers where it came from, so an empty weapon object is reported as
        // "weapon.damage", not just "damage".
        if (r.has("weapon")) damage = r.getObject("weapon").getInt("damage");
        if (r.has("waves")) {
            // Each element's reader carries its index, giving paths such as "waves[1].count". The
            // values are appended, so this relies on waveCounts starting empty.
            for (const AssetReader& wave : r.getObjects("waves")) waveCounts.push_back(wave.getInt("count"));
        }
    }
};

// Only AssetError is caught. Another exception type escapes and fails the calling test, which
// keeps the error type part of what is checked.
std::string loadError(const std::string& folder) {
    try {
        Resources::loadAll<Card>(folder);
    } catch (const AssetError& e) {
        return e.what();
    }
    // Matches no expected message, so a load that wrongly succeeds fails the comparison and says
    // so.
    return "(loaded without error)";
}

class ResourcesTest : public testing::Test {
protected:
    void SetUp() override {
        // The old root must be read before setRoot replaces it, or TearDown would have nothing to
        // restore.
        previousRoot = Resources::root();
        Resources::setRoot(root);
    }
    void TearDown() override { Resources::setRoot(previousRoot); }

    // Returns the full path because load errors begin with it. An empty folder name puts the file
    // directly in the root.
    fs::path write(const std::string& folder, const std::string& file, const std::string& text) {
        fs::create_directories(root / folder);
        const fs::path path = root / folder / file;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a load can read it. Binary mode keeps the bytes exactly as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Must stay declared before root, which refers to the path held here; members are initialised
    // in declaration order.
    testsupport::TempDir temp{"ringsquad-resources"};
    const fs::path& root = temp.path();
    fs::path previousRoot;
};

TEST_F(ResourcesTest, ReadsEveryFieldKind) {
    write("Cards", "rifleman.json", R"({
        "speed": 12.5, "count": 3, "homing": true, "label": "Rifle", "spread": 0,
        "levels": [1, 2, 30], "delays": [0.25, 1], "tags": ["basic", "ranged"],
        "weapon": {"damage": 40}, "waves": [{"count": 5}, {"count": 1e1}]
    })");
    write("Cards", "minimal.json", R"({"speed": 1, "count": 10.0})");

    const auto cards = Resources::loadAll<Card>("Cards");
    // An assertion, not an expectation, because the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(cards.size(), 2u);

    // The minimal card was written second but comes first, since "minimal.json" sorts before
    // "rifleman.json".
    const Card& minimal = *cards[0];
    // Card::read never sets the name; it comes from the file name without its ".json".
    EXPECT_EQ(minimal.name, "minimal");
    EXPECT_EQ(minimal.speed, 1.0f);
    EXPECT_EQ(minimal.count, 10);  // a whole number written with a decimal point is still an int
    EXPECT_FALSE(minimal.homing);
    EXPECT_EQ(minimal.label, "none");
    EXPECT_EQ(minimal.spread, 1.5f);
    EXPECT_EQ(minimal.sound, "shot");

    const Card& rifle = *cards[1];
    EXPECT_EQ(rifle.name, "rifleman");
    EXPECT_EQ(rifle.speed, 12.5f);
    EXPECT_EQ(rifle.count, 3);
    EXPECT_TRUE(rifle.homing);
    EXPECT_EQ(rifle.label, "Rifle");
    EXPECT_EQ(rifle.spread, 0.0f);  // present zero is not the default
    EXPECT_THAT(rifle.levels, ElementsAre(1, 2, 30));
    EXPECT_THAT(rifle.delays, ElementsAre(0.25f, 1.0f));
    EXPECT_THAT(rifle.tags, ElementsAre("basic", "ranged"));
    EXPECT_EQ(rifle.damage, 40);
    // The second wave wrote its count as 1e1, so exponent form is accepted as an integer when the
    // value is whole.
    EXPECT_THAT(rifle.waveCounts, ElementsAre(5, 10));
}

TEST_F(ResourcesTest, CatalogueIsInFileNameByteOrder) {
    // Created in an order unlike the sorted one. Upper case and '_' sort before lower case, and
    // the whole file name counts: "a.b.json" < "a.json" because 'b' < 'j'.
    const char* created[] = {"b", "a2", "_x", "a", "Z", "a.b"};
    for (const char* name : created) write("Cards", std::string(name) + ".json", R"({"speed": 1, "count": 1})");
    // Neither of these may appear in the catalogue. The second contains ".json" but does not end
    // with it.
    write("Cards", "notes.txt", "not an asset");
    write("Cards", "old.json.bak", "not an asset either");

    std::vector<std::string> names;
    for (const auto& card : Resources::loadAll<Card>("Cards")) names.push_back(card->name);
    // "a" precedes "a2" because after the shared letter '.' (0x2E) is compared with '2' (0x32).
    // The name "a.b" keeps its dot, so only the last extension is removed.
    EXPECT_THAT(names, ElementsAre("Z", "_x", "a.b", "a", "a2", "b"));
}

TEST_F(ResourcesTest, EachBrokenFileStopsTheLoadWithOneMessageNamingFileAndField) {
    // The numeric limits are those of the C++ fields: 1e39 fits a double but exceeds the largest
    // float, about 3.4e38, and 3000000000 exceeds the largest 32-bit int, 2147483647.
    struct Case {
        const char* content;
        const char* problem;  // what follows "<file>: "
    } cases[] = {
        {R"([{"speed": 1}])", "expected a JSON object at top level, found array"},
        {R"("speed")", "expected a JSON object at top level, found string"},
        {R"({"count": 1})", R"(field "speed": missing)"},
        {R"({"speed": "fast", "count": 1})", R"(field "speed": expected a number, found string)"},
        {R"({"speed": null, "count": 1})", R"(field "speed": expected a number, found null)"},
        {R"({"speed": 1e39, "count": 1})", R"(field "speed": number 1e+39 is out of range)"},
        // Past what a double holds: the parser itself refuses it, still against the field.
        {R"({"speed": 1e400, "count": 1})", R"(field "speed": number 1e400 is out of range)"},
        {R"({"speed": 1, "count": 1, "delays": [0, -1E+400]})", R"(field "delays[1]": number -1E+400 is out of range)"},
        {R"({"speed": 1, "count": 1, "waves": [{"count": 1}, {"count": 1e999}]})",
         R"(field "waves[1].count": number 1e999 is out of range)"},
        {R"({"speed": 1, "count": 2.5})", R"(field "count": expected an integer, found 2.5)"},
        {R"({"speed": 1, "count": 3000000000})", R"(field "count": integer 3000000000 is out of range)"},
        {R"({"speed": 1, "count": -3000000000})", R"(field "count": integer -3000000000 is out of range)"},
        {R"({"speed": 1, "count": 0})", R"(field "count": must be at least 1)"},
        {R"({"speed": 1, "count": 1, "homing": 1})", R"(field "homing": expected a boolean, found number)"},
        {R"({"speed": 1, "count": 1, "label": 7})", R"(field "label": expected a string, found number)"},
        {R"({"speed": 1, "count": 1, "spread": false})", R"(field "spread": expected a number, found boolean)"},
        {R"({"speed": 1, "count": 1, "levels": {"a": 1}})", R"(field "levels": expected an array, found object)"},
        {R"({"speed": 1, "count": 1, "levels": [1, "2"]})", R"(field "levels[1]": expected an integer, found string)"},
        {R"({"speed": 1, "count": 1, "delays": [[0]]})", R"(field "delays[0]": expected a number, found array)"},
        {R"({"speed": 1, "count": 1, "tags": ["a", null]})", R"(field "tags[1]": expected a string, found null)"},
        {R"({"speed": 1, "count": 1, "weapon": 40})", R"(field "weapon": expected an object, found number)"},
        {R"({"speed": 1, "count": 1, "weapon": {}})", R"(field "weapon.damage": missing)"},
        {R"({"speed": 1, "count": 1, "waves": [{"count": 1}, 2]})", R"(field "waves[1]": expected an object, found number)"},
        {R"({"speed": 1, "count": 1, "waves": [{"count": 1}, {"count": "x"}]})",
         R"(field "waves[1].count": expected an integer, found string)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        fs::remove_all(root / "Cards");
        // Good files on both sides of the broken one: nothing of them may come back either.
        write("Cards", "a_good.json", R"({"speed": 1, "count": 1})");
        const fs::path bad = write("Cards", "m_broken.json", c.content);
        write("Cards", "z_good.json", R"({"speed": 1, "count": 1})");
        // Full equality, not a substring match, so extra text or a second message would fail too.
        EXPECT_EQ(loadError("Cards"), bad.string() + ": " + c.problem);
    }
}

TEST_F(ResourcesTest, TextThatIsNotJsonNamesFileAndPosition) {
    const char* cases[] = {"{\"speed\": 1,", "{speed: 1}", "", "{\"label\": \"\xff\"}"};
    for (const char* content : cases) {
        // PrintToString escapes the raw byte, keeping the trace readable.
        SCOPED_TRACE(testing::PrintToString(std::string(content)));
        fs::remove_all(root / "Cards");
        const fs::path bad = write("Cards", "broken.json", content);
        const std::string message = loadError("Cards");
        EXPECT_THAT(message, testing::StartsWith(bad.string() + ": not valid JSON: parse error at line 1, column "));
        // The parser's internal exception tag must not leak into the message.
        EXPECT_THAT(message, testing::Not(testing::HasSubstr("json.exception")));
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}

TEST_F(ResourcesTest, FailureInsideReadStillNamesTheFile) {
    // Throws a standard exception instead of calling fail(), so the loader itself has to turn it
    // into an AssetError. With no reader involved, the message has the file but no field.
    struct Throws : engine::DataAsset {
        void read(const AssetReader&) { throw std::out_of_range("table index 9"); }
    };
    // An empty object is valid JSON, so the failure can only come from read().
    const fs::path file = write("Cards", "odd.json", "{}");
    try {
        Resources::loadAll<Throws>("Cards");
        // Without this, a load that threw nothing would pass the test silently.
        FAIL() << "loaded without error";
    } catch (const AssetError& e) {
        EXPECT_EQ(std::string(e.what()), file.string() + ": table index 9");
    }
}

TEST_F(ResourcesTest, EmptyFolderIsAnEmptyCatalogue) {
    fs::create_directories(root / "Cards");
    // An existing folder with no assets is a valid result, unlike the missing folder in the next
    // test.
    EXPECT_TRUE(Resources::loadAll<Card>("Cards").empty());
    write("Cards", "readme.txt", "only notes here");
    EXPECT_TRUE(Resources::loadAll<Card>("Cards").empty());
}

TEST_F(ResourcesTest, MissingFolderOrRootIsAnError) {
    EXPECT_EQ(loadError("Nowhere"), (root / "Nowhere").string() + ": resource folder not found");
    write("", "Plain", "a file, not a folder");
    EXPECT_EQ(loadError("Plain"), (root / "Plain").string() + ": resource folder is not a directory");
    // Done last because the checks above need the root. TearDown restores the earlier one.
    Resources::setRoot({});
    // With no root there is no full path to report, so the message quotes the folder name as it
    // was passed.
    EXPECT_EQ(loadError("Cards"), "resource folder \"Cards\": no resource root is set");
}

TEST_F(ResourcesTest, DanglingLinkIsReportedNotSkipped) {
    fs::create_directories(root / "Cards");
    // A symlink can be created without its target existing, so the name is listed in the folder
    // but cannot be opened.
    fs::create_symlink(root / "gone.json", root / "Cards" / "linked.json");
    EXPECT_THAT(loadError("Cards"), testing::StartsWith((root / "Cards" / "linked.json").string() + ": cannot read: "));
}

// Skipped, such an entry would leave its catalogue short of an asset without a word; read, a
// FIFO would wait for a writer for ever and /dev/zero would fill the memory.
TEST_F(ResourcesTest, AJsonNameThatIsNoRegularFileIsRefusedNeitherSkippedNorRead) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* problem;
    };
    const Case cases[] = {
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file but a directory"},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file but a FIFO"},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "not a regular file but a character device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the link itself, not the device it points to.
        fs::remove_all(root / "Cards");
        write("Cards", "a.json", R"({"speed": 1, "count": 1})");
        const fs::path odd = root / "Cards" / "b.json";
        c.make(odd);
        // The link case expects "character device", so the check must look at what a link leads
        // to, not at the link.
        EXPECT_EQ(loadError("Cards"), odd.string() + ": " + c.problem);
    }
}

}  // namespace
