// Enemies drawn at a power level from their card, showing every hit, greying and telling the hub
// when they die.

#include "game/combat/enemy.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/physics/capsule_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes.h"
#include "game/combat/enemy_card.h"
#include "tests/game/combat/fight_fixture.h"

namespace {

// Compared with plain equality against the colour of the dead enemy's material, so these quotients
// must come out as the very same floats as the ones the enemy uses.
constexpr glm::vec4 kGrey{110.0f / 255.0f, 110.0f / 255.0f, 110.0f / 255.0f, 1.0f};
// Not 1, so growth that multiplies the template's scale can be told from growth that replaces it:
// level 2 gives 0.5 * 1.4 = 0.7, not 1.4.
constexpr float kTemplateScale = 0.5f;

// Never ends by itself, so a count that stands still shows that someone else stopped the routine.
// The counter is held by reference and must outlive the routine.
engine::Routine countFrames(int& frames) {
    for (;;) {
        ++frames;
        co_await engine::Wait::nextFrame();
    }
}

class EnemyTest : public fighttest::FightTest {
protected:
    // The event is static and its delegates point at lambdas local to a test body, so it has to be
    // emptied before another test kills an enemy.
    ~EnemyTest() override { EventManager::onEnemyDie.clear(); }

    // A zombie card of 40 hit points and damage 6 with `tints` tints.
    static EnemyCard zombieCard(int tints) {
        EnemyCard card;
        card.stats.MaxHP = 40.0f;
        card.stats.Damage = 6.0f;
        // Squared, this is the 2.25 the level test expects in attackDistanceSqr.
        card.stats.AttackDistance = 1.5f;
        // With no tints nothing is added, and the enemy is expected to keep the material of its
        // template.
        for (int i = 0; i < tints; ++i)
            card.materials.push_back(engine::Material::create(engine::Shader::Lit, {0.1f * static_cast<float>(i), 0.6f, 0.2f, 1.0f}));
        return card;
    }

    // Built as an enemy template is: a hit volume on the root, the body and the chest on children.
    Enemy& enemy(EnemyCard& card, int powerIndex, glm::vec3 at = {}) {
        engine::SceneObject& root = make("Zombie");
        root.transform().setPosition(at);
        root.transform().setLocalScale(glm::vec3(kTemplateScale));
        root.addComponent<engine::CapsuleCollider>();
        root.createChild("Body").addComponent<engine::MeshRenderer>(engine::meshes::box(), templateLook);
        engine::SceneObject& chest = root.createChild("Chest");
        // Under the root's scale of 0.5 this puts the chest of a level 0 enemy 1.2 units above its
        // feet, enough to tell GetAimPos from GetPos.
        chest.transform().setLocalPosition({0.0f, 2.4f, 0.0f});
        chest.createChild("Head").addComponent<engine::MeshRenderer>(engine::meshes::sphere(), headLook);
        Enemy& e = root.addComponent<Enemy>();
        e.aimPos = chest;
        // The enemy hands the card's address back through agentCard(), so callers keep the card in
        // a variable of their own while they use the enemy.
        e.Activate(&card, powerIndex, nullptr);
        return e;
    }

    // Tests compare materials by pointer, so "unchanged" means this very object and not just an
    // equal colour.
    std::shared_ptr<engine::Material> templateLook = engine::Material::create(engine::Shader::Lit, {1.0f, 0.0f, 1.0f, 1.0f});
    std::shared_ptr<engine::Material> headLook = engine::Material::create(engine::Shader::Lit, {0.2f, 0.2f, 0.2f, 1.0f});

    // How white each of the enemy's renderers is drawn now.
    std::vector<float> flashes(const Enemy& e) {
        std::vector<float> out;
        const double now = engine.time().time();
        // Relies on the order in which enemy() makes the children: the body first, then the chest,
        // whose only child is the head. A child added before them would shift these indices.
        const engine::SceneObject& body = *e.object().children()[0];
        const engine::SceneObject& head = *e.object().children()[1]->children()[0];
        for (const engine::SceneObject* part : {&body, &head})
            out.push_back(part->getComponent<engine::MeshRenderer>()->flashAmount(now));
        return out;
    }
};

TEST_F(EnemyTest, TheLevelIsDrawnBelowThePowerIndexUpToTheLastTintAndGrowsTheEnemyNotItsCard) {
    struct Case {
        int powerIndex;
        int tints;
        std::set<int> levels;  // all seen over the seeds
    };
    // A draw goes from 0 up to, but not including, the power index. With power 5 and 3 tints the
    // draws 2, 3 and 4 all end as level 2; with power 3 and 3 tints the last tint is reached
    // without any capping.
    const Case cases[] = {
        {1, 3, {0}},              // the weakest always: template scale, the card's stats, tint 0
        {1, 0, {0}},
        {5, 0, {0, 1, 2, 3, 4}},  // no tints, no limit: level 4 is 1.8 times as large with 5 times the stats
        {5, 3, {0, 1, 2}},        // no level past the last tint
        {3, 3, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "powerIndex " << c.powerIndex << ", " << c.tints << " tints");
        EnemyCard card = zombieCard(c.tints);
        std::set<int> seen;
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            // The same seed goes to the engine's generator and to a local one, so the test can
            // repeat the enemy's draw. This holds only while the level is the first thing drawn
            // after the reseed; another draw ahead of it would put the two out of step.
            engine.random().reseed(seed);
            engine::Random draw(seed);
            const int drawn = draw.range(0, c.powerIndex);
            const int level = c.tints > 0 ? std::min(drawn, c.tints - 1) : drawn;
            seen.insert(level);

            const Enemy& e = enemy(card, c.powerIndex);
            // Stats grow by whole multiples and size by fifths. Level 2 means 40 * 3 = 120 hit
            // points, 6 * 3 = 18 damage and a scale of 0.5 * 1.4 = 0.7, while the attack distance
            // does not grow.
            const float grown = static_cast<float>(level + 1);
            EXPECT_FLOAT_EQ(e.transform().localScale().x, kTemplateScale * (1.0f + 0.2f * static_cast<float>(level)));
            EXPECT_EQ(e.transform().localScale(), glm::vec3(e.transform().localScale().x)) << "on all three axes";
            EXPECT_EQ(e.agentStats()->MaxHP, 40.0f * grown);
            EXPECT_EQ(e.CurrentHP(), 40.0f * grown) << "full hit points of its level";
            EXPECT_EQ(e.agentStats()->Damage, 6.0f * grown);
            EXPECT_EQ(e.attackDistanceSqr, 2.25f);
            EXPECT_EQ(e.team(), static_cast<int>(Team::Enemy));
            EXPECT_EQ(e.agentCard(), &card);
            EXPECT_EQ(e.mesh->sharedMaterial(), c.tints > 0 ? card.materials[static_cast<std::size_t>(level)] : templateLook);
        }
        // Equality of sets fails both for a level out of range and for one that none of the 40
        // seeds reached.
        EXPECT_EQ(seen, c.levels);
        EXPECT_EQ(card.stats.MaxHP, 40.0f) << "the card's stats are only ever copied";
        EXPECT_EQ(card.stats.Damage, 6.0f);
    }
}

TEST_F(EnemyTest, DeathTellsTheHubOnceGreysOnlyItsOwnBodyAndEndsItsRoutinesButNotItsRemoval) {
    EnemyCard card = zombieCard(2);
    const glm::vec4 tint = card.materials[0]->mainColor();
    // Power index 1 leaves only level 0, so both enemies have 40 hit points and share tint 0.
    // Greying that material in place would show on the packmate as well.
    Enemy& victim = enemy(card, 1);
    const Enemy& packmate = enemy(card, 1);
    std::vector<Enemy*> died;
    auto onEnemyDie = [&](Enemy* e) {
        died.push_back(e);
        EXPECT_FALSE(e->triggerCol()->enabled()) << "after the common death work";
    };
    EventManager::onEnemyDie.add(engine::Delegate<Enemy*>::of(&onEnemyDie));
    int onDie = 0;
    auto countDeath = [&] { ++onDie; };
    victim.onDie.add(engine::Delegate<>::of(&countDeath));
    int ticks = 0;
    victim.startRoutine(countFrames(ticks));
    const engine::Ref<engine::SceneObject> body = victim.object();

    victim.GetDamage(hit(40.0f));
    // Lands on a corpse; a second entry in died or a second onDie would show here.
    victim.GetDamage(hit(40.0f));
    EXPECT_THAT(died, testing::ElementsAre(&victim));
    EXPECT_EQ(onDie, 1);
    EXPECT_EQ(victim.mesh->sharedMaterial()->mainColor(), kGrey);
    EXPECT_EQ(card.materials[0]->mainColor(), tint) << "the pack's tint is not greyed";
    EXPECT_EQ(packmate.mesh->sharedMaterial(), card.materials[0]);

    // Read here instead of taken as zero, so it does not matter whether a routine runs its first
    // step as soon as it starts.
    const int atDeath = ticks;
    // At 64 frames a second, 63 frames stop just short of the one second the body stays and two
    // more go just past it.
    frames(63);
    EXPECT_EQ(ticks, atDeath) << "its routines ended with it";
    EXPECT_TRUE(body->activeSelf());
    frames(2);
    EXPECT_FALSE(body->activeSelf()) << "the body still goes a second after death";
}

// The whole enemy flashes, not just its tinted body, and for a tenth of a second; the materials
// its pack shares stay as they are, and only hits that hurt flash it.
TEST_F(EnemyTest, AHitThatHurtsFlashesEveryPartOfTheEnemyForATenthOfASecond) {
    using testing::Each;
    using testing::Eq;
    using testing::Gt;
    EnemyCard card = zombieCard(1);
    Enemy& zombie = enemy(card, 1);
    const Enemy& packmate = enemy(card, 1);
    EXPECT_THAT(flashes(zombie), Each(Eq(0.0f)));

    zombie.GetDamage(hit(10.0f));
    EXPECT_THAT(flashes(zombie), Each(Eq(1.0f)));
    EXPECT_THAT(flashes(packmate), Each(Eq(0.0f)));
    EXPECT_EQ(zombie.mesh->sharedMaterial(), card.materials[0]) << "no material of its own";
    // 6/64 s is about 0.094 s, still inside the tenth of a second; the seventh frame makes it
    // 0.109 s, just outside.
    frames(6);  // 6/64 s
    EXPECT_THAT(flashes(zombie), Each(Gt(0.0f)));
    frames(1);
    EXPECT_THAT(flashes(zombie), Each(Eq(0.0f)));

    zombie.GetDamage(hit(100.0f));  // the killing blow flashes too
    EXPECT_THAT(flashes(zombie), Each(Eq(1.0f)));
    // Long enough for the killing blow's flash to fade, yet far short of the second after which
    // the body goes, so a new flash could only come from the next hit.
    frames(7);
    zombie.GetDamage(hit(5.0f));
    EXPECT_THAT(flashes(zombie), Each(Eq(0.0f))) << "a corpse does not flash";
    Enemy& survivor = enemy(card, 1);
    finishLevel(true);
    survivor.GetDamage(hit(5.0f));
    EXPECT_THAT(flashes(survivor), Each(Eq(0.0f))) << "nor anyone once the level is over";
}

TEST_F(EnemyTest, EveryHitThatReachesAnEnemyShowsAYellowNumberButOnlyHitsOnTheLivingInPlayCount) {
    EnemyCard card = zombieCard(0);
    Enemy& zombie = enemy(card, 1, {300.0f, 200.0f, 0.0f});
    const glm::vec2 chest(zombie.GetAimPos());
    ASSERT_NE(chest, glm::vec2(zombie.GetPos())) << "numbers rise from the chest, not the feet";

    using Number = fighttest::FightTest::Number;
    // Only the text is rounded: "12" is shown, but the full 12.4 comes off the 40 hit points.
    zombie.GetDamage(hit(12.4f));
    EXPECT_FLOAT_EQ(zombie.CurrentHP(), 27.6f);
    EXPECT_EQ(numbersShown().back(), (Number{"12", DamageText::kYellow, chest}));
    // Half a point rounds up, and thousands are set apart by a comma.
    zombie.GetDamage(hit(1234.5f));
    EXPECT_TRUE(zombie.IsDeath());
    EXPECT_EQ(numbersShown().back(), (Number{"1,235", DamageText::kYellow, chest}));
    // Sampled, not assumed to be zero, since the blow was far larger than what was left.
    const float dead = zombie.CurrentHP();
    zombie.GetDamage(hit(5.0f));
    EXPECT_EQ(zombie.CurrentHP(), dead) << "a corpse loses nothing";
    EXPECT_EQ(numbersShown().back(), (Number{"5", DamageText::kYellow, chest}));

    Enemy& survivor = enemy(card, 1, {100.0f, 200.0f, 0.0f});
    finishLevel(true);
    survivor.GetDamage(hit(7.0f));
    EXPECT_EQ(survivor.CurrentHP(), 40.0f) << "the level is over";
    EXPECT_EQ(numbersShown().back(), (Number{"7", DamageText::kYellow, glm::vec2(survivor.GetAimPos())}));
    // One number for each of the four hits, 12.4, 1234.5, 5 and 7; the single frame run by
    // finishLevel is too short for any to vanish.
    EXPECT_EQ(numbersShown().size(), 4u);
}

}  // namespace
