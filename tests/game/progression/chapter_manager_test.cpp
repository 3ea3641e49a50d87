// The chapter of a level: picked from the stored index, its waves timed on the manual clock
// around the squad, its kill target and boss, and the next index stored only by a win. Bad
// stored indexes from a hand-edited file still play a chapter and are never written back.

#include "game/progression/chapter_manager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/physics/capsule_collider.h"
#include "engine/prefs/prefs.h"
#include "game/combat/boss.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_card.h"
#include "game/core/event_manager.h"
#include "game/progression/chapter_data.h"
#include "game/progression/float_value.h"
#include "game/squad/squad_container.h"
#include "tests/game/combat/fight_fixture.h"
#include "tests/support/resource_root.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

using testsupport::readFile;

namespace {

// A fighter of the test's cards that remembers the power index it was made at.
template <class Base>
class Recorded : public Base {
public:
    // Stays 0 until Activate runs, so a 0 among the recorded values would mean a fighter that was
    // never activated.
    int powerIndex = 0;
    // The real fight code still runs: the override notes the power and passes the three arguments
    // on unchanged, so a recorded fighter fights and dies like its base.
    void Activate(const EnemyCard* card, int power, engine::Material* material) override {
        powerIndex = power;
        Base::Activate(card, power, material);
    }
};
using TestEnemy = Recorded<Enemy>;
using TestBoss = Recorded<Boss>;

// Tests override single fields with designated initialisers, which C++ requires in declaration
// order. Reordering these fields breaks the calls that name more than one.
struct Tuning {
    float enemySpawnCount = 2.0f;
    float chapterEnemy = 100.0f;
    float enemySpawnInterval = 0.25f;  // 16 frames of the manual clock
    float waveIncreaseSpeed = 0.0f;
};

class ChapterManagerTest : public fighttest::LevelTest {
protected:
    // The files come first and the catalogues are dropped after them, so the next lookup reads
    // this test's folder. Each card's prefab text must match a name registered through
    // fighterTemplate, such as "ChapterManagerTest/Zombie".
    ChapterManagerTest() {
        // The recording subclasses stand in for the game's fighters, which lets a test read the
        // power index each one was made at.
        for (const char* kind : {"Zombie", "Skeleton"}) fighterTemplate<TestEnemy>(kind);
        fighterTemplate<TestBoss>("Lich");
        fs::create_directories(temp / "EnemyCards");
        for (const char* card : {"Zombie", "Skeleton", "Lich"})
            std::ofstream(temp / "EnemyCards" / (std::string(card) + ".json")) << fmt::format(
                R"({{"stats": {{"MaxHP": 10, "Damage": 1, "DamageRadius": 0, "MovementSpeed": 2, "AttackDistance": 1,
                                 "AttackInterval": 1, "Accuracy": 0}}, "prefab": "ChapterManagerTest/{}"}})",
                card);
        fs::create_directories(temp / "ChapterDatas");
        // The three names sort in the order the tests count on: position 0 is zombies, 1 is
        // skeletons, 2 is both.
        chapter("Chapter1", R"(["Zombie"])");
        chapter("Chapter2", R"(["Skeleton"])");
        chapter("Chapter3", R"(["Zombie", "Skeleton"])");
        forgetCatalogues();
        storePrefs(std::nullopt);

        // Pauses reach the flag through the game manager, as in the game.
        make("GameManager").addComponent<GameManager>();
        // This frame passes before a chapter manager exists, so frame counts in the tests begin at
        // the manager's own creation.
        frame();
        SquadContainer::Pos = glm::vec3(0.0f);
    }
    ~ChapterManagerTest() override {
        // Fired while the game manager is still in the scene to hear it, so that a pause does not
        // carry over into the next test.
        EventManager::Fire_onPause(false);
        // The level ends before its data goes: no wave runs on a forgotten chapter.
        scene().destroyAll();
        // The store is a member and goes after this body. Without the reset the global pointer
        // would be left dangling.
        engine::Prefs::setCurrent(nullptr);
        forgetCatalogues();
        // The event lists are static and outlive the fixture. A delegate to a local of the
        // finished test, such as the ratio listener below, would otherwise be called by a later
        // test.
        EventManager::onEnemyDie.clear();
        EventManager::onChapterCompleteRatio.clear();
        EventManager::onLevelCompleted.clear();
        SquadContainer::Pos = glm::vec3(0.0f);
    }

    // Chapters name their enemies and boss by card, so both catalogues are dropped together and
    // the next load takes both from the same folder.
    static void forgetCatalogues() {
        ChapterData::ForgetCatalogue();
        EnemyCard::ForgetCatalogue();
    }

    template <class T>
    static void fighterTemplate(const std::string& kind) {
        // The lambda captures nothing, since the fighter type is fixed by the template argument.
        // The collider is already on the object when the fighter is added.
        engine::Templates::add("ChapterManagerTest/" + kind, [](engine::SceneObject& root) {
            root.addComponent<engine::CapsuleCollider>();
            root.addComponent<T>();
        });
    }

    // The enemies text goes into the JSON as it stands, so callers pass a whole array with
    // brackets and quotes. The boss is the Lich in each chapter.
    void chapter(const std::string& name, const std::string& enemies) {
        std::ofstream(temp / "ChapterDatas" / (name + ".json"))
            << fmt::format(R"({{"groundMat": "#6E9E4A", "enemies": {}, "boss": "Lich"}})", enemies);
    }

    // The preferences file as a hand (or the game) left it: `entry` is the JSON of "ChapterIndex",
    // none for a first start; read by a store installed as the game's.
    void storePrefs(const std::optional<std::string>& entry) {
        fs::create_directories(dataDir);
        // The entry is written raw, which is how a test stores a string or a fraction where an int
        // belongs. Having no entry removes the file, so an earlier case in the same test leaves
        // nothing behind.
        if (entry) std::ofstream(dataDir / "prefs.json") << R"({"ChapterIndex": )" << *entry << "}\n";
        else fs::remove(dataDir / "prefs.json");
        // Rebuilding the store in place makes it read the file just written. A test can therefore
        // call this again for each case and see the new index.
        prefs.emplace(dataDir);
        engine::Prefs::setCurrent(&*prefs);
    }
    // What a fresh start of the game would read back from disk.
    int storedOnDisk() const { return engine::Prefs(dataDir).getInt("ChapterIndex", -1); }

    // A chapter manager as the scene builder authors one: its values set before its creation.
    ChapterManager& manager(const Tuning& t = {}, const ChapterData* authored = nullptr) {
        fs::create_directories(temp / "Values");
        // The key is the file name, and it is also the name looked up further down, so the two
        // must stay equal.
        const std::map<std::string, float> values = {{"enemySpawnCount", t.enemySpawnCount},
                                                      {"chapterEnemy", t.chapterEnemy},
                                                      {"enemySpawnInterval", t.enemySpawnInterval},
                                                      {"waveIncreaseSpeed", t.waveIncreaseSpeed}};
        for (const auto& [name, v] : values) std::ofstream(temp / "Values" / (name + ".json")) << fmt::format(R"({{"value": {}}})", v);
        // Each manager keeps its own set, so earlier managers of a test still read theirs.
        tuningSets.push_back(engine::Resources::loadAll<FloatValue>("Values"));
        // The search result is dereferenced without a check, which holds because each name asked
        // for was written just above. The returned pointer stays valid when tuningSets grows,
        // since the values sit behind unique_ptr and do not move.
        const auto named = [&](const std::string& name) {
            const auto& set = tuningSets.back();
            return std::find_if(set.begin(), set.end(), [&](const auto& v) { return v->name == name; })->get();
        };
        engine::SceneObject& o = make("ChapterManager");
        // The object is switched off before the component is added, so that the manager's creation
        // code waits for activation. Otherwise it would run with the value pointers still unset.
        o.setActive(false);
        ChapterManager& m = o.addComponent<ChapterManager>();
        // Null leaves the choice to the stored index; a chapter given here takes precedence over
        // it.
        m.chapterData = authored;
        m.enemySpawnCount = named("enemySpawnCount");
        m.chapterEnemy = named("chapterEnemy");
        m.enemySpawnInterval = named("enemySpawnInterval");
        m.waveIncreaseSpeed = named("waveIncreaseSpeed");
        // Creation happens here: the manager reads the index and its values, and refuses bad
        // tuning by throwing out of this call.
        o.setActive(true);
        return m;
    }

    // The living enemies of the scene (bosses among them), in the order they were made.
    template <class T = Enemy>
    std::vector<T*> fighters() const {
        std::vector<T*> out;
        // Three conditions are needed because a killed fighter can still be in the scene with no
        // health left, and a destroyed one can still be listed until a frame has passed.
        for (const auto& o : engine::Engine::get().scenes().active().objects())
            if (T* e = o->getComponent<T>(); e && !o->isDestroyed() && e->CurrentHP() > 0.0f) out.push_back(e);
        return out;
    }
    // The cards have 10 health, so a hit of 1000 ends a fighter in one blow and each call counts
    // as one kill.
    static void kill(Enemy& e) { e.GetDamage(hit(1000.0f)); }

    // Compares addresses, so it works for chapters owned by the catalogue. A chapter that is not
    // found gives the size of the list, 3 here, which matches no expected position.
    static std::size_t chapterPosition(const ChapterManager& m) {
        const auto& all = ChapterData::GetAll();
        return static_cast<std::size_t>(
            std::find_if(all.begin(), all.end(), [&](const auto& c) { return c.get() == m.chapterData; }) - all.begin());
    }

    // Member order matters: the resource root and the data folder are built from this directory,
    // and it is removed after them because members go in reverse order.
    testsupport::TempDir temp{"ringsquad-chaptermanager"};
    testsupport::ScopedResourceRoot root{temp.path()};
    fs::path dataDir = temp / "data";
    std::optional<engine::Prefs> prefs;
    // Owns the values that the managers point to. The destructor body destroys the scene first, so
    // no manager is left holding a pointer into a set that has gone.
    std::vector<std::vector<std::unique_ptr<FloatValue>>> tuningSets;
};

TEST_F(ChapterManagerTest, TheStoredIndexPicksTheChapterInACycleAndTheKillTargetGrowsWithTheChapterNumber) {
    struct Case {
        std::optional<std::string> stored;
        float chapterEnemy;
        std::size_t chapter;  // position in the folder
        // One more than the index, so the first chapter counts as level 1.
        int chapterLevel;
        int killTarget;
    };
    // With three chapters the position is the index modulo 3: 7 gives 1. The targets equal the
    // whole part of chapterEnemy times the base-10 logarithm of the level plus 2. For 30 at level
    // 3 that is 30 x log10(5) = 20.97, so 20; for 2 at level 1 it is 0.95, so 0.
    const Case cases[] = {
        {std::nullopt, 100, 0, 1, 47},  // first start
        {"1", 100, 1, 2, 60},
        {"2", 100, 2, 3, 69},
        {"7", 100, 1, 8, 100},  // the chapters repeat; the kill target keeps growing
        {"4", 100, 1, 5, 84},
        {"0", 30, 0, 1, 14},
        {"1", 30, 1, 2, 18},
        {"2", 30, 2, 3, 20},
        {"7", 30, 1, 8, 30},
        {"0", 2, 0, 1, 0},  // a kill target of 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored.value_or("(none)") << ", chapterEnemy " << c.chapterEnemy);
        storePrefs(c.stored);
        const ChapterManager& m = manager({.chapterEnemy = c.chapterEnemy});
        // Managers of earlier cases are still in the scene, so this also shows that the newest one
        // takes over the static instance.
        EXPECT_EQ(ChapterManager::instance.get(), &m);
        EXPECT_EQ(chapterPosition(m), c.chapter);
        EXPECT_EQ(m.ChapterIndex, c.chapterLevel - 1);
        EXPECT_EQ(ChapterManager::ChapterLevel, c.chapterLevel);
        EXPECT_EQ(ChapterManager::EnemeyCount, c.killTarget);
        EXPECT_EQ(ChapterManager::KillCount, 0);
        EXPECT_EQ(m.chapterPower, 1.0f);
        EXPECT_FALSE(m.bossTriggered);
    }

    // A chapter set in the scene is played whatever the index says; the index still counts.
    storePrefs("4");
    // Index 4 would pick position 1, so an authored chapter at position 2 can't be confused with
    // the indexed one.
    const ChapterData* authored = ChapterData::GetAll()[2].get();
    const ChapterManager& m = manager({}, authored);
    EXPECT_EQ(m.chapterData, authored);
    EXPECT_EQ(ChapterManager::ChapterLevel, 5);
}

TEST_F(ChapterManagerTest, WavesComeAtTheEndOfTheSecondFrameThenOneIntervalApartAndNeitherTheyNorPowerMoveWhilePaused) {
    ChapterManager& m = manager({.enemySpawnCount = 2.0f, .enemySpawnInterval = 0.25f, .waveIncreaseSpeed = 0.5f});
    std::vector<int> waveFrames;
    std::size_t seen = 0;
    // A wave is recognised by a change in the number of living fighters. Nobody dies in this test,
    // so a change means arrivals.
    const auto step = [&](int frameNumber) {
        frame();
        if (fighters().size() != seen) {
            waveFrames.push_back(frameNumber);
            seen = fighters().size();
        }
    };
    // The first wave ends frame 2 and each further one comes 16 frames on: 18, then 34. The next
    // would be due at frame 50, which falls inside the pause below.
    for (int f = 1; f <= 40; ++f) step(f);
    EXPECT_EQ(waveFrames, (std::vector<int>{2, 18, 34})) << "16 frames are the 0.25 s interval";
    EXPECT_EQ(seen, 6u) << "two a wave at power below 1.5";
    // 40 frames of 1/64 s: 0.625 s of fixed steps, each 0.02 s, growing 0.5 a second.
    EXPECT_NEAR(m.chapterPower, 1.0f + 0.5f * 0.625f, 0.5f * 0.02f);

    EventManager::Fire_onPause(true);
    const float pausedPower = m.chapterPower;
    for (int f = 41; f <= 100; ++f) step(f);
    EXPECT_EQ(waveFrames.size(), 3u) << "no wave while paused";
    EXPECT_EQ(m.chapterPower, pausedPower) << "no growth while paused";

    // The interval ran out during the pause: its wave comes with the first unpaused frame.
    EventManager::Fire_onPause(false);
    step(101);
    EXPECT_EQ(waveFrames.back(), 101);
    EXPECT_GT(m.chapterPower, pausedPower);
    // Frame 101 plus 16 is 117, so the overdue wave restarts the interval and the pause is not
    // made up with extra waves.
    for (int f = 102; f <= 117; ++f) step(f);
    EXPECT_EQ(waveFrames.back(), 117) << "and the next one interval later";
}

TEST_F(ChapterManagerTest, TheFirstWaveWaitsForAPauseLeftFromTheLevelBefore) {
    // The pause is fired before the manager exists, so the manager has to read the current state
    // and can't rely on hearing the event.
    EventManager::Fire_onPause(true);
    manager();
    frames(10);
    EXPECT_TRUE(fighters().empty());
    EventManager::Fire_onPause(false);
    frame();
    EXPECT_EQ(fighters().size(), 2u);
}

TEST_F(ChapterManagerTest, AWaveIsTheWholePartOfCountTimesPowerAndAThirdOfThatOnceTheBossIsIn) {
    struct Case {
        float count;
        float power;
        bool bossIn;
        std::size_t wave;
    };
    // 3 x 1.9 is 5.7, so 5 arrive, and a third of 5 is 1 in whole numbers. With the boss in, a
    // wave of 2 shrinks to 0, which is accepted as a wave of nobody.
    const Case cases[] = {
        {3.0f, 1.9f, false, 5}, {3.0f, 1.9f, true, 1}, {2.0f, 1.0f, true, 0}, {6.0f, 1.0f, true, 2}, {2.5f, 1.0f, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " x " << c.power << (c.bossIn ? ", boss in" : ""));
        const std::size_t before = fighters().size();
        // The 60 second interval keeps each manager to its first wave. Earlier managers stay in
        // the scene, but they have sent theirs already and add nothing to this case's difference.
        ChapterManager& m = manager({.enemySpawnCount = c.count, .enemySpawnInterval = 60.0f});
        // Set after creation, which starts the power at 1, and before the second frame, when the
        // wave is counted out. Growth is 0 by default, so the value holds until then.
        m.chapterPower = c.power;
        m.bossTriggered = c.bossIn;
        frames(2);
        EXPECT_EQ(fighters().size() - before, c.wave);
    }
}

TEST_F(ChapterManagerTest, WavesDrawEveryKindOfTheChapter) {
    storePrefs("2");  // the chapter of zombies and skeletons
    ChapterManager& m = manager({.enemySpawnCount = 40.0f, .enemySpawnInterval = 60.0f});
    frames(2);
    std::map<std::string, int> kinds;
    for (const Enemy* e : fighters()) ++kinds[e->agentCard()->name];
    // Asserted because the lookups below would insert a missing kind with count 0. An even draw of
    // 40 gives about 20 of each, so the floor of 10 leaves wide room for chance.
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_GT(kinds["Zombie"], 10);
    EXPECT_GT(kinds["Skeleton"], 10);
    EXPECT_EQ(m.chapterData->enemies.size(), 2u);
}

TEST_F(ChapterManagerTest, ThePowerIndexRunsFromOneToTheWholeChapterPowerAndTheBossComesAtOne) {
    struct Case {
        float power;
        std::map<int, int> expected;  // power index -> least share in percent
    };
    // A power of 3.5 allows 1, 2 and 3, about a third each, and the floor of 25 percent leaves
    // room for chance. A power of 0.5 has a whole part of 0, yet the index must not drop below 1.
    const Case cases[] = {{1.0f, {{1, 100}}}, {1.99f, {{1, 100}}}, {3.5f, {{1, 25}, {2, 25}, {3, 25}}}, {0.5f, {{1, 100}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "power " << c.power);
        // Starts each case from the same random sequence, so the shares don't depend on what was
        // drawn before.
        engine.random().reseed(7);
        ChapterManager& m = manager();
        m.chapterPower = c.power;
        const EnemyCard& zombie = EnemyCard::Named("Zombie");
        std::map<int, int> seen;
        for (int i = 0; i < 300; ++i) m.SpawnEnemy(&zombie);
        for (const TestEnemy* e : fighters<TestEnemy>()) ++seen[e->powerIndex];
        // The number of different indexes is checked first, so a stray 0, or a 4 at power 3.5,
        // fails here even though the shares below would pass.
        ASSERT_EQ(seen.size(), c.expected.size());
        // Multiplied out to stay in whole numbers: 25 percent of 300 asks for seen x 100 >= 7500,
        // that is at least 75 enemies.
        for (const auto& [index, share] : c.expected) EXPECT_GE(seen[index] * 100, share * 300) << "index " << index;
        // The boss is the chapter's own, whatever power the waves have reached by its arrival.
        for (int i = 0; i < 20; ++i) m.SpawnBoss(&EnemyCard::Named("Lich"));
        std::vector<int> bosses;
        for (const TestBoss* b : fighters<TestBoss>()) bosses.push_back(b->powerIndex);
        EXPECT_EQ(bosses, std::vector<int>(20, 1)) << "the boss";
        // Destroyed fighters leave the counts at once, so this case's 300 enemies and 20 bosses
        // are not counted in the next one.
        for (TestEnemy* e : fighters<TestEnemy>()) e->object().destroy();
        for (TestBoss* b : fighters<TestBoss>()) b->object().destroy();
        frame();
    }
}

TEST_F(ChapterManagerTest, EnemiesArriveOnTheRingOfTenToTwentyAroundTheSquadAtItsHeight) {
    // A squad away from the origin and off the ground tells a ring around the squad from one
    // around the world's centre, and its height from zero.
    SquadContainer::Pos = {5.0f, 1.5f, -3.0f};
    ChapterManager& m = manager();
    const EnemyCard& zombie = EnemyCard::Named("Zombie");
    for (int i = 0; i < 400; ++i) m.SpawnEnemy(&zombie);
    m.SpawnBoss(&EnemyCard::Named("Lich"));
    float nearest = 100.0f, farthest = 0.0f;
    int quadrants[4] = {};
    for (const Enemy* e : fighters()) {
        const glm::vec3 off = e->transform().position() - SquadContainer::Pos;
        EXPECT_FLOAT_EQ(off.y, 0.0f);
        const float d = std::hypot(off.x, off.z);
        // The small tolerance allows for float rounding when the squad's position is added and
        // then subtracted again.
        EXPECT_GE(d, 10.0f - 1e-4f);
        EXPECT_LE(d, 20.0f + 1e-4f);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
        // The sign of x adds 1 and the sign of z adds 2, so an offset of (3, -12) lands in
        // quadrant 1. An even spread gives about 100 in each.
        ++quadrants[(off.x >= 0.0f ? 1 : 0) + (off.z >= 0.0f ? 2 : 0)];
    }
    EXPECT_EQ(fighters().size(), 401u);
    // Together with the farthest check this shows that the whole width of the ring is used, which
    // the range checks alone would not.
    EXPECT_LT(nearest, 10.5f);
    EXPECT_GT(farthest, 19.5f);
    for (int q : quadrants) EXPECT_GT(q, 60) << "all around the squad";
}

TEST_F(ChapterManagerTest, TheKillThatReachesTheTargetSummonsOneBossAndTheRatioGoesPastOne) {
    ChapterManager& m = manager({.chapterEnemy = 10.0f, .enemySpawnInterval = 60.0f});  // target 4
    ASSERT_EQ(ChapterManager::EnemeyCount, 4);
    std::vector<float> ratios;
    // The delegate keeps this lambda's address, so it has to be a named local that lives through
    // the kills.
    auto onRatio = [&](float r) { ratios.push_back(r); };
    EventManager::onChapterCompleteRatio.add(engine::Delegate<float>::of(&onRatio));
    const EnemyCard& zombie = EnemyCard::Named("Zombie");
    // Two more enemies than the target of 4, to have kills left over once the boss has been
    // summoned.
    for (int i = 0; i < 6; ++i) m.SpawnEnemy(&zombie);
    // Taken once before the killing, because the list leaves out the dead and its indexes would
    // shift with each kill.
    std::vector<TestEnemy*> pack = fighters<TestEnemy>();

    for (int i = 0; i < 3; ++i) kill(*pack[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(fighters<Boss>().empty());
    EXPECT_FALSE(m.bossTriggered);
    kill(*pack[3]);
    ASSERT_EQ(fighters<Boss>().size(), 1u);
    EXPECT_TRUE(m.bossTriggered);
    TestBoss& boss = *fighters<TestBoss>().front();
    EXPECT_EQ(boss.powerIndex, 1);
    EXPECT_EQ(boss.agentCard(), &EnemyCard::Named("Lich"));
    kill(*pack[4]);
    kill(*pack[5]);
    EXPECT_EQ(fighters<Boss>().size(), 1u);
    kill(boss);  // the last kill: it wins the level, and no fighter is hurt after that
    EXPECT_EQ(ChapterManager::KillCount, 7);
    // Each ratio is kills over the target of 4, from 1/4 up to 7/4 with the boss counted. Quarters
    // are exact in a float, so plain equality works.
    EXPECT_THAT(ratios, testing::ElementsAre(0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f));
    EXPECT_TRUE(fighters<Boss>().empty());
    int bosses = 0;
    // Counts dead bosses too, which the living list would hide.
    for (const auto& o : scene().objects()) bosses += o->getComponent<Boss>() ? 1 : 0;
    EXPECT_EQ(bosses, 1) << "one boss a level, however many kills follow";
    EXPECT_EQ(storedOnDisk(), 1) << "its death won the level, which stores the next chapter";
}

TEST_F(ChapterManagerTest, AKillTargetOfZeroSummonsTheBossAtTheFirstKill) {
    ChapterManager& m = manager({.chapterEnemy = 2.0f});
    // The first kill makes the count 1 against a target of 0, so the boss must come when the
    // target is reached or passed. A test for equality would miss it.
    ASSERT_EQ(ChapterManager::EnemeyCount, 0);
    m.SpawnEnemy(&EnemyCard::Named("Zombie"));
    kill(*fighters().front());
    EXPECT_EQ(fighters<Boss>().size(), 1u);
    EXPECT_EQ(ChapterManager::KillCount, 1);
}

TEST_F(ChapterManagerTest, AWinStoresTheNextIndexOnDiskAndALossNothing) {
    storePrefs("1");
    // The whole text is compared, so even a rewrite with the same index but another layout would
    // show.
    const std::string before = readFile(dataDir / "prefs.json");
    manager();
    frames(3);
    EventManager::Fire_onLevelCompleted(false);
    EXPECT_EQ(readFile(dataDir / "prefs.json"), before) << "a lost level replays its chapter";

    EventManager::Fire_onLevelCompleted(true);
    EXPECT_EQ(storedOnDisk(), 2);
    EventManager::Fire_onLevelCompleted(true);
    EXPECT_EQ(storedOnDisk(), 2) << "the index read at creation, plus one, again";

    // The next level reads what the win stored.
    manager();
    EXPECT_EQ(ChapterManager::ChapterLevel, 3);
}

TEST_F(ChapterManagerTest, AStoredIndexNoGameWroteStillPlaysAChapterSaysSoOnceAndIsOnlyReplacedByAWin) {
    struct Case {
        const char* stored;
        std::size_t chapter;
        int chapterLevel;
        const char* warning;
    };
    // Non-ints and negatives fall back to index 0. A number past 1000000 is folded to its
    // remainder by 3, and its level restarts from there: 1000001 leaves 2, so chapter 3 at level
    // 3. 1000000 itself is kept and plays position 1 at level 1000001.
    const Case cases[] = {
        {"-3", 0, 1, R"("ChapterIndex" is -3, which is no chapter; playing chapter 1)"},
        {R"("abc")", 0, 1, R"("ChapterIndex" holds "abc", not an int; using 0)"},
        {"1.5", 0, 1, R"("ChapterIndex" holds 1.5, not an int; using 0)"},
        {"1000000000000", 0, 1, R"("ChapterIndex" holds 1000000000000, not an int; using 0)"},
        {"2147483647", 1, 2, R"("ChapterIndex" is 2147483647, past any chapter a player reaches; playing chapter 2)"},
        {"1000001", 2, 3, R"("ChapterIndex" is 1000001, past any chapter a player reaches; playing chapter 3)"},
        {"1000000", 1, 1000001, nullptr},  // far, but a number a player could reach: played as it is
    };
    // Keeps the expected warnings off the console while the capture still collects them. The level
    // is put back after the loop.
    engine::log::setConsoleLevel(spdlog::level::err);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        storePrefs(c.stored);
        const std::string before = readFile(dataDir / "prefs.json");
        engine::log::Capture log;
        const ChapterManager& m = manager();
        frames(3);
        EXPECT_EQ(chapterPosition(m), c.chapter);
        EXPECT_EQ(ChapterManager::ChapterLevel, c.chapterLevel);
        EXPECT_GT(ChapterManager::EnemeyCount, 0);
        std::vector<std::string> warnings;
        for (const engine::log::Line& line : log.lines())
            if (line.level >= spdlog::level::warn) warnings.push_back(line.text);
        // A single matcher requires exactly one warning, so one repeated over the three frames
        // would fail.
        if (c.warning) EXPECT_THAT(warnings, testing::ElementsAre(testing::HasSubstr(c.warning)));
        else EXPECT_THAT(warnings, testing::IsEmpty());

        EventManager::Fire_onLevelCompleted(false);
        EXPECT_EQ(readFile(dataDir / "prefs.json"), before) << "nothing written but by a win";
        EventManager::Fire_onLevelCompleted(true);
        EXPECT_EQ(storedOnDisk(), c.chapterLevel) << "the played index plus one";
        // Managers of earlier cases are still in the scene. If they stayed subscribed, the next
        // case's win would make them store their own index as well.
        EventManager::onLevelCompleted.clear();
    }
    engine::log::setConsoleLevel(spdlog::level::info);
}

TEST_F(ChapterManagerTest, TuningThatWouldFloodOrStarveTheLevelIsRefusedNamingTheValueFile) {
    struct Case {
        Tuning tuning;
        const char* file;
        const char* problem;
    };
    // Each case spoils one value and leaves the others at their defaults, so the file named in the
    // message can have one cause. The numbers appear as the formatter prints a float: 2147483648
    // shows as 2147483600.
    const Case cases[] = {
        {{.enemySpawnInterval = 0.0f}, "enemySpawnInterval", "must be more than 0 and at most 60 seconds between waves, not 0"},
        {{.enemySpawnInterval = -1.0f}, "enemySpawnInterval", "must be more than 0 and at most 60 seconds between waves, not -1"},
        // Waves this far apart bring one wave and then nobody.
        {{.enemySpawnInterval = 61.0f}, "enemySpawnInterval", "must be more than 0 and at most 60 seconds between waves, not 61"},
        {{.enemySpawnInterval = 2147483648.0f}, "enemySpawnInterval", "must be more than 0 and at most 60 seconds between waves, not 2147483600"},
        {{.enemySpawnInterval = 1e30f}, "enemySpawnInterval", "must be more than 0 and at most 60 seconds between waves, not 1e+30"},
        {{.enemySpawnCount = 0.0f}, "enemySpawnCount", "must be from 1 to 10000 enemies a wave, not 0"},
        {{.enemySpawnCount = -2.0f}, "enemySpawnCount", "must be from 1 to 10000 enemies a wave, not -2"},
        {{.enemySpawnCount = 1e9f}, "enemySpawnCount", "must be from 1 to 10000 enemies a wave, not 1000000000"},
        // Waves of nobody until the power has grown past a thousand, or forever without growth.
        {{.enemySpawnCount = 1e-45f}, "enemySpawnCount", "must be from 1 to 10000 enemies a wave, not 1e-45"},
        {{.enemySpawnCount = 0.5f}, "enemySpawnCount", "must be from 1 to 10000 enemies a wave, not 0.5"},
        {{.chapterEnemy = -5.0f}, "chapterEnemy", "must be from 0 to 1000000 for the kill target, not -5"},
        {{.chapterEnemy = 3e9f}, "chapterEnemy", "must be from 0 to 1000000 for the kill target, not 3000000000"},
        // Shrinking waves end in none; a power past what an int holds cannot pick an enemy's level.
        {{.waveIncreaseSpeed = -1.0f}, "waveIncreaseSpeed", "must be from 0 to 100 chapter power a second, not -1"},
        {{.waveIncreaseSpeed = 101.0f}, "waveIncreaseSpeed", "must be from 0 to 100 chapter power a second, not 101"},
        {{.waveIncreaseSpeed = 1e30f}, "waveIncreaseSpeed", "must be from 0 to 100 chapter power a second, not 1e+30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The manager is refused while it is being created, before a frame has run. The full text
        // is compared, including the path, so the message leads to the file that needs editing.
        const std::string message = testsupport::assetError([&] { manager(c.tuning); });
        EXPECT_EQ(message, fmt::format("{}: field \"value\": {}", (temp / "Values" / (std::string(c.file) + ".json")).string(),
                                       c.problem));
    }
}

}  // namespace
