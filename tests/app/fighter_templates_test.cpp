// The cards the game ships and the templates they name: every card loads, and what its template
// builds is a fighter the combat code can use, each kind its own look.

#include "app/fighter_templates.h"

#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/projectile_templates.h"
#include "engine/anim/animator.h"
#include "engine/assets/template.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_library.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/layers.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/combat/boss.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_card.h"
#include "game/progression/chapter_data.h"
#include "game/combat/projectile.h"
#include "game/combat/tags.h"
#include "game/core/game_layers.h"
#include "game/squad/squad_bomber.h"
#include "game/squad/squad_card.h"
#include "game/squad/squad_rifleman.h"
#include "game/squad/squad_shotgun.h"
#include "game/ui/level_up_fx.h"
#include "tests/game/combat/combat_fixture.h"
#include "tests/support/resource_root.h"

namespace {

// Each name is looked up with EnemyCard::Named and must build an Enemy that is not a Boss. The
// length of this list is also the number of distinct tints expected, so a card added here needs a
// colour of its own.
const std::vector<std::string> kEnemyCards = {"Grunt", "Runner", "Brute", "Spiker"};
const std::vector<std::string> kBossCards = {"BossWarlord", "BossMortar", "BossColossus"};

class FighterTemplatesTest : public combattest::CombatTest {
protected:
    // Runs once, before the first test of the suite, so the templates are registered a single time
    // and shared by the tests. The clip library is static and so outlives this call, for as long
    // as the registered templates may need it.
    static void SetUpTestSuite() {
        static const engine::ClipLibrary clips = engine::ClipLibrary::standard();
        ProjectileTemplates::registerAll(clips);
        FighterTemplates::registerAll(clips);
    }
    // The chapters point at the enemy cards: forgotten with them.
    FighterTemplatesTest() { forgetCards(); }
    // Forgets again on the way out, so cards loaded from the shipped assets don't stay in the
    // static catalogues for whichever test runs next in the same program.
    ~FighterTemplatesTest() override { forgetCards(); }
    static void forgetCards() {
        SquadCard::ForgetCatalogue();
        // Chapters are dropped before the enemy cards they point at, so that none is left holding
        // a card already gone.
        ChapterData::ForgetCatalogue();
        EnemyCard::ForgetCatalogue();
    }

    // What every fighter needs: the hit capsule the attacks find, its animator, navigation and
    // an aim point at the chest.
    static void expectFighter(const Agent& agent, const std::string& what) {
        // Names the card in each failure below. A failed ASSERT in here leaves only this helper;
        // the calling test carries on with its own checks.
        SCOPED_TRACE(what);
        const engine::SceneObject& o = agent.object();
        EXPECT_EQ(o.tag(), Tags::Attackable);
        EXPECT_EQ(o.layer(), engine::Layers::nameToLayer(GameLayers::Attackable));
        const auto* capsule = o.getComponent<engine::CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        EXPECT_FALSE(capsule->isTrigger());
        // The agent must hand out this very capsule, which is solid despite the accessor's name,
        // and not a second collider.
        EXPECT_EQ(agent.triggerCol(), capsule);
        EXPECT_NE(agent.mAnimator(), nullptr);
        EXPECT_NE(agent.mAgent(), nullptr);
        ASSERT_TRUE(agent.aimPos);
        // The fighters are built at the origin, so the aim point's world height is its height
        // above the floor. The bound grows with the fighter: at a scale of 1.5 the point must be
        // above 1.2.
        EXPECT_GT(agent.aimPos->transform().position().y, 0.8f * o.transform().localScale().y);
    }
    // Reads the first mesh renderer found in the fighter's hierarchy, which must exist and have a
    // material.
    static glm::vec4 bodyColor(const engine::SceneObject& o) {
        return o.getComponentInChildren<engine::MeshRenderer>()->sharedMaterial()->mainColor();
    }

    // As a member it is set up before the constructor's body and undone after the destructor's, so
    // both calls to forgetCards run with the shipped Resources in place.
    testsupport::ScopedResourceRoot root{std::filesystem::path(RINGSQUAD_ASSETS_DIR) / "Resources"};
};

TEST_F(FighterTemplatesTest, EachSquadCardBuildsAMemberOfItsKindThatFiresItsOwnProjectile) {
    const std::vector<SquadCard*>& cards = SquadCard::GetAll();
    ASSERT_EQ(cards.size(), 3u);
    // Colours are kept as tuples because a set needs an ordering, which glm vectors lack. Alpha is
    // left out, so two kinds differing only in alpha count as the same.
    std::set<std::tuple<float, float, float>> uniforms;
    for (SquadCard* card : cards) {
        Squad* member = card->Instantiate<Squad>({0.0f, 0.0f, 0.0f});
        ASSERT_NE(member, nullptr) << card->name;
        expectFighter(*member, card->name);
        // Pairs the card's type with the class actually built: a Shotgun card that built a
        // Squad_Rifleman would fail all three alternatives.
        const bool styleMatches = (card->heroType == SquadType::Rifleman && dynamic_cast<Squad_Rifleman*>(member)) ||
                                  (card->heroType == SquadType::Shotgun && dynamic_cast<Squad_Shotgun*>(member)) ||
                                  (card->heroType == SquadType::Bomber && dynamic_cast<Squad_Bomber*>(member));
        EXPECT_TRUE(styleMatches) << card->name << " fires as its kind";
        EXPECT_TRUE(member->projectilePos) << card->name;
        EXPECT_NE(member->shootSFX, nullptr) << card->name;
        ASSERT_NE(member->projectilePrefab.prefab, nullptr) << card->name;
        const LevelUpFX* sparks = member->object().getComponentInChildren<LevelUpFX>();
        ASSERT_NE(sparks, nullptr) << card->name << " bursts at a level-up";
        EXPECT_NE(sparks->object().getComponent<engine::ParticleSystem>(), nullptr);
        const glm::vec4 c = bodyColor(member->object());
        uniforms.insert({c.r, c.g, c.b});
    }
    // Equal colours collapse into one entry, so two kinds dressed alike would leave 2 here.
    EXPECT_EQ(uniforms.size(), 3u) << "each kind wears its own colour";
    // The rifleman's card names no projectile, yet the loop above required its member to hold one:
    // a null on the card is valid and doesn't mean an unarmed member.
    EXPECT_EQ(SquadCard::GetByType(SquadType::Rifleman)->projectilePrefab, nullptr);
}

TEST_F(FighterTemplatesTest, EachEnemyAndBossCardBuildsItsKindTintedByItsCard) {
    std::set<std::tuple<float, float, float>> tints;
    for (const std::string& name : kEnemyCards) {
        const EnemyCard& card = EnemyCard::Named(name);
        Enemy* enemy = card.Instantiate<Enemy>({0.0f, 0.0f, 0.0f});
        ASSERT_NE(enemy, nullptr) << name;
        // A Boss would also pass as an Enemy, so the plain kinds have to be told apart by this
        // cast.
        EXPECT_EQ(dynamic_cast<Boss*>(enemy), nullptr) << name;
        EXPECT_FALSE(card.isRanged) << name;
        ASSERT_FALSE(card.materials.empty()) << name;
        expectFighter(*enemy, name);
        // The tint is taken from the card's first material, the weakest level's, and not from the
        // body that was built.
        const glm::vec4 c = card.materials[0]->mainColor();
        tints.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(tints.size(), kEnemyCards.size()) << "each kind has its own colour at the weakest level";

    int ranged = 0;
    for (const std::string& name : kBossCards) {
        const EnemyCard& card = EnemyCard::Named(name);
        Boss* boss = card.Instantiate<Boss>({0.0f, 0.0f, 0.0f});
        ASSERT_NE(boss, nullptr) << name;
        expectFighter(*boss, name);
        // Bosses that aren't ranged need no projectile, blast radius or projectile speed, so the
        // remaining checks don't apply to them.
        if (!card.isRanged) continue;
        ++ranged;
        EXPECT_GT(card.stats.DamageRadius, 0.0f) << name;
        EXPECT_GT(card.projectileSpeed, 0.0f) << name;
        ASSERT_NE(card.projectilePrefab, nullptr) << name;
        EXPECT_NE(card.projectilePrefab->instantiate().getComponent<Projectile>(), nullptr) << name;
    }
    // Without this count, a set of cards with no ranged boss would skip the projectile checks
    // above and still pass.
    EXPECT_GE(ranged, 1) << "one boss lobs bombs";
}

TEST_F(FighterTemplatesTest, ProjectilesFlyOnTheirLayersAndShowAndSoundTheirImpact) {
    struct Case {
        const char* name;
        const char* layer;
        // Also decides where the impact sound is expected.
        bool flies;  // on a body, hurting what its trigger touches
    };
    for (const Case& c : {Case{ProjectileTemplates::Bullet, GameLayers::Bullet, true},
                          Case{ProjectileTemplates::Pellet, GameLayers::Pellet, true},
                          Case{ProjectileTemplates::Bomb, GameLayers::Bomb, false},
                          Case{ProjectileTemplates::BossBomb, GameLayers::Bomb, false}}) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& o = engine::Templates::find(c.name)->instantiate();
        EXPECT_EQ(o.layer(), engine::Layers::nameToLayer(c.layer));
        const auto* p = o.getComponent<Projectile>();
        ASSERT_NE(p, nullptr);
        // Checked both ways: a bullet or pellet without a body fails, and so does a bomb that has
        // one.
        EXPECT_EQ(o.getComponent<engine::Body>() != nullptr, c.flies);
        if (c.flies) {
            EXPECT_TRUE(o.getComponent<engine::Collider>()->isTrigger());
        }
        ASSERT_TRUE(p->hit);
        // The burst is tied to enabling, so switching the hit object on is enough to show the
        // impact.
        EXPECT_GT(p->hit->getComponent<engine::ParticleSystem>()->settings.burstOnEnable, 0);
        const auto* sound = p->hit->getComponent<engine::AudioSource>();
        // Flying projectiles sound through a source on the hit object that plays when enabled;
        // bombs carry a clip on the projectile itself. A flying one with no source fails here,
        // since the pointer is tested before it is read.
        EXPECT_TRUE(c.flies ? sound && sound->playOnEnable : p->hitSFX != nullptr);
    }
}

}  // namespace
