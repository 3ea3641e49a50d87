// How each squad kind fires: where its bullets, pellets and bombs go for the accuracy it has.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/assets/template.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "game/combat/agent_card.h"
#include "game/combat/projectile.h"
#include "game/squad/squad_bomber.h"
#include "game/squad/squad_rifleman.h"
#include "game/squad/squad_shotgun.h"
#include "tests/game/combat/combat_fixture.h"

namespace {

using combattest::Fighter;

// Builds a squad member of one kind, has it attack a fixed target and checks the projectiles that
// leave: their direction, landing place, lifetime and sound. The fixture registers one template
// for bullets and pellets and one for bombs; member() fits a muzzle, a pool and an accuracy before
// preparing the attack. shots() finds projectiles by scanning the scene for active ones, so tests
// that repeat an attack deactivate the old shots before counting new ones. Random results are held
// to bounds over many attacks instead of exact values.
constexpr const char* kShot = "AttackStylesTest/Shot";
constexpr const char* kBomb = "AttackStylesTest/Bomb";

class AttackStylesTest : public combattest::CombatTest {
protected:
    AttackStylesTest() {
        // A bullet flies on a body and hurts what its trigger touches; a bomb is carried.
        for (const bool bullet : {true, false}) {
            // The flag is captured by value because the loop variable is gone after its pass,
            // while the builder is handed over to be kept under its name.
            engine::Templates::add(bullet ? kShot : kBomb, [bullet](engine::SceneObject& root) {
                if (bullet) {
                    root.addComponent<engine::Body>();
                    auto& sphere = root.addComponent<engine::SphereCollider>();
                    sphere.setRadius(0.1f);
                    sphere.setTrigger(true);
                }
                Projectile& p = root.addComponent<Projectile>();
                p.mainMesh = root.createChild("Mesh");
                p.hit = root.createChild("Hit");
            });
        }
        card.projectileSpeed = 20.0f;
        card.projectileArcYMag = 1.0f;
    }

    // A member standing at the origin facing +Z, its muzzle 1.2 up, firing from a pool of shots.
    template <class Style>
    Style& member(float accuracy, const char* projectile = kShot) {
        engine::SceneObject& o = make("Member");
        engine::SceneObject& muzzle = o.createChild("Muzzle");
        muzzle.transform().setLocalPosition({0.0f, 1.2f, 0.0f});
        Style& m = o.addComponent<Style>();
        m.projectilePos = muzzle;
        m.projectilePrefab.prefab = engine::Templates::find(projectile);
        m.projectilePrefab.poolCount = 8;
        // One stats record in the fixture is passed by address to each member made here, so a
        // later call also changes the accuracy in the record that earlier members were given.
        stats.Accuracy = accuracy;
        stats.AttackDistance = 0.0f;  // its own attack cycle finds no one: only the test's attacks fly
        // Prepare comes after the muzzle, prefab, pool size and stats are filled in, so whatever
        // it reads from them is already in place.
        m.Prepare(&card, &stats, Team::Player);
        m.Prepare_Attack();  // its sounds, as its activation makes them
        return m;
    }
    // The shots in flight, in the order they left.
    std::vector<Projectile*> shots() {
        std::vector<Projectile*> out;
        // Inactive projectiles are skipped, which is what makes Deactivate() take a shot out of
        // the tests' counts.
        for (const auto& o : scene().objects())
            if (auto* p = o->getComponent<Projectile>(); p && o->activeSelf()) out.push_back(p);
        return out;
    }

    AgentCard card;
    AgentStats stats;
};

TEST_F(AttackStylesTest, ARiflemanOfFullAccuracyFiresStraightAtTheChestAndALessAccurateOneScatters) {
    Fighter& target = fighter("Target", Team::Enemy, {3.0f, 0.0f, 8.0f});
    target.aimPos = target.object().createChild("Chest");
    target.aimPos->transform().setLocalPosition({0.0f, 1.4f, 0.0f});
    // Chest minus muzzle is (3, 0.2, 8), about 8.55 long, so the expected direction is roughly
    // (0.351, 0.023, 0.936).
    const glm::vec3 line = glm::normalize(glm::vec3(3.0f, 1.4f, 8.0f) - glm::vec3(0.0f, 1.2f, 0.0f));

    member<Squad_Rifleman>(1.0f).CastAttack(&target);
    // An assertion that stops the test, since the next lines index the first shot.
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_NEAR(glm::distance(shots()[0]->forward, line), 0.0f, 1e-6f);
    EXPECT_EQ(shots()[0]->attackDef.damage, stats.Damage);

    Squad_Rifleman& wild = member<Squad_Rifleman>(0.0f);
    // The smallest dot product is the widest miss: 1 is dead on and 0.99 is about 8 degrees off.
    // Scaling x by 1.5 and z by 0.5, for example, gives about 0.88, so one such shot in the twenty
    // is enough.
    float worst = 1.0f;
    for (int i = 0; i < 20; ++i) {
        wild.CastAttack(&target);
        // The rifleman above left its own bullet in flight, so the newest shot is at the back of
        // the list, not the front.
        worst = std::min(worst, glm::dot(shots().back()->forward, line));
    }
    EXPECT_LT(worst, 0.99f) << "with no accuracy each component may be scaled anywhere from 0 to 2";
}

TEST_F(AttackStylesTest, AShotgunWithoutSpreadFiresItsFirstAndThirdPelletsOnOneLineAndTheRestAlongItsRightAxis) {
    Fighter& target = fighter("Target", Team::Enemy, {0.0f, 0.0f, 6.0f});
    Squad_Shotgun& shotgun = member<Squad_Shotgun>(0.0f);
    shotgun.CastAttack(&target);
    const std::vector<Projectile*> pellets = shots();
    ASSERT_THAT(pellets.size(), testing::AnyOf(5u, 6u));
    // This target gets no Chest, so the line runs from the muzzle, 1.2 up, down to the target's
    // own position.
    const glm::vec3 line = glm::normalize(glm::vec3(0.0f, -1.2f, 6.0f));
    const glm::vec3 right{1.0f, 0.0f, 0.0f};
    EXPECT_EQ(pellets[0]->forward, line);
    // The second pellet is shifted by a fixed 0.2 toward -X and normalized again, which turns it
    // about 11 degrees off the line.
    EXPECT_NEAR(glm::distance(pellets[1]->forward, glm::normalize(line - 0.2f * right)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(pellets[2]->forward, line), 0.0f, 1e-6f);
    // The cross product is the normal of the plane holding the line and the right axis. A zero dot
    // product therefore means the pellet is the line plus some amount of right, whatever that
    // random amount is.
    for (std::size_t i = 3; i < pellets.size(); ++i)
        EXPECT_NEAR(glm::dot(pellets[i]->forward, glm::cross(line, right)), 0.0f, 1e-5f)
            << "pellet " << i + 1 << " wanders along the right axis only";
    for (const Projectile* p : pellets) EXPECT_EQ(p->attackDef.damage, stats.Damage) << "every pellet carries the whole attack";

    // One shot in three has a sixth pellet.
    int six = 0;
    for (int i = 0; i < 60; ++i) {
        // Clearing the earlier pellets makes the count below that of a single attack.
        for (Projectile* p : shots()) p->Deactivate();
        shotgun.CastAttack(&target);
        six += shots().size() == 6u ? 1 : 0;
    }
    // One in three of 60 attacks is 20 on average with a standard deviation near 3.7, so both
    // bounds lie more than three deviations away and chance rarely breaks them.
    EXPECT_GT(six, 8);
    EXPECT_LT(six, 35);
}

TEST_F(AttackStylesTest, ABomberLandsOnTheTargetsFeetAtFullAccuracyAndWithinOneUnitOfThemWithNone) {
    Fighter& target = fighter("Target", Team::Enemy, {2.0f, 0.0f, 7.0f}, 1000.0f);
    // A bomb goes for the feet, not for the chest the guns aim at.
    target.aimPos = target.object().createChild("Chest");
    // The chest is also 0.5 aside, so a bomb aimed at it would come down at x = 2.5 instead of 2
    // and fail the exact check below.
    target.aimPos->transform().setLocalPosition({0.5f, 1.4f, 0.0f});
    member<Squad_Bomber>(1.0f, kBomb).CastAttack(&target);
    ASSERT_EQ(shots().size(), 1u);
    // Taken before the frames run, because shots() no longer lists a bomb once it is inactive.
    Projectile& bomb = *shots()[0];
    frames(64);
    EXPECT_EQ(bomb.transform().position(), glm::vec3(2.0f, 0.0f, 7.0f));
    EXPECT_EQ(target.hits, 1);

    Squad_Bomber& wild = member<Squad_Bomber>(0.0f, kBomb);
    float farthest = 0.0f;
    for (int i = 0; i < 12; ++i) {
        // With earlier bombs out of the list, index 0 below is the bomb just thrown.
        for (Projectile* p : shots()) p->Deactivate();
        wild.CastAttack(&target);
        Projectile& b = *shots()[0];
        frames(64);
        const glm::vec3 off = b.transform().position() - glm::vec3(2.0f, 0.0f, 7.0f);
        EXPECT_EQ(off.y, 0.0f);
        EXPECT_LE(glm::length(off), 1.0f + 1e-5f);
        // Keeping the farthest landing shows that the bombs do scatter; without it, twelve perfect
        // hits would pass the upper limit too.
        farthest = std::max(farthest, glm::length(off));
    }
    EXPECT_GT(farthest, 0.3f);
    // One hit from the accurate bomb and twelve from the wild ones. Each lands at most 1 from the
    // feet, inside the radius of 1.5.
    EXPECT_EQ(target.hits, 13) << "radius 1.5 reaches the target from anywhere in the disc";
}

TEST_F(AttackStylesTest, ARiflemansBulletThatMissesLastsTwoSecondsAndAShotgunsPelletsOne) {
    Fighter& target = fighter("Target", Team::Enemy, {0.0f, 0.0f, 100.0f});  // beyond any shot's flight
    struct Case {
        const char* style;
        // A function instead of a finished member, so a member is made when its case runs, and
        // both styles fit one table through their base type.
        std::function<Squad&()> member;
        int framesOfLife;
    };
    const Case cases[] = {
        {"rifleman", [this]() -> Squad& { return member<Squad_Rifleman>(1.0f); }, 128},
        {"shotgun", [this]() -> Squad& { return member<Squad_Shotgun>(0.0f); }, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        c.member().CastAttack(&target);
        const std::vector<Projectile*> fired = shots();
        ASSERT_FALSE(fired.empty());
        // Stops one frame short of the expected end, then runs two more, so the lifetime may be
        // off by a frame at most: a rifleman's bullet still flies after 127 frames and is gone
        // after 129.
        frames(c.framesOfLife - 1);
        EXPECT_EQ(shots(), fired);
        frames(2);
        // Also leaves the scene empty of shots, so the next case sees its own alone.
        EXPECT_THAT(shots(), testing::IsEmpty());
    }
}

TEST_F(AttackStylesTest, EachKindSoundsItsShotsAtItsOwnVolumesAndAPitchAroundOneHeardFromAfar) {
    Fighter& target = fighter("Target", Team::Enemy, {0.0f, 0.0f, 6.0f}, 1e6f);
    // Long enough that every shot of the test is still sounding: each one has a source of its own.
    const engine::AudioClipPtr bang =
        std::make_shared<const engine::AudioClip>("bang", 64, std::vector<float>(64 * 60, 0.5f));
    // Every draw within the range, and the draws reaching near both of its ends.
    const auto expectSpread = [](const std::vector<float>& drawn, float low, float high) {
        // Dereferencing the results needs a non-empty list, which the size assertion before the
        // calls ensures.
        const auto [least, most] = std::minmax_element(drawn.begin(), drawn.end());
        // A tenth of the range at each end: for 0.6 to 0.8 the least must fall below 0.62 and the
        // greatest exceed 0.78. Sixty even draws would miss one end about twice in a thousand
        // runs.
        const float near = 0.1f * (high - low);
        EXPECT_GE(*least, low);
        EXPECT_LT(*least, low + near);
        EXPECT_LE(*most, high);
        EXPECT_GT(*most, high - near);
    };
    struct Case {
        const char* style;
        std::function<Squad&()> member;
        float quietest, loudest;
    };
    const Case cases[] = {
        {"rifleman", [this]() -> Squad& { return member<Squad_Rifleman>(0.5f); }, 0.6f, 0.8f},
        {"shotgun", [this]() -> Squad& { return member<Squad_Shotgun>(0.5f); }, 0.4f, 0.5f},
        {"bomber", [this]() -> Squad& { return member<Squad_Bomber>(0.5f, kBomb); }, 0.6f, 0.8f},
    };
    constexpr std::size_t kShots = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Squad& m = c.member();
        m.shootSFX = bang;
        for (std::size_t i = 0; i < kShots; ++i) {
            for (Projectile* p : shots()) p->Deactivate();
            m.CastAttack(&target);
        }
        std::vector<float> volumes, pitches, fullUpTo, fadingTo, blends;
        for (const auto& component : m.object().components()) {
            const auto* s = dynamic_cast<const engine::AudioSource*>(component.get());
            // The clip check leaves out any other source on the member, so the lists hold this
            // test's shots and nothing else.
            if (!s || !s->isPlaying() || s->clip() != bang) continue;
            volumes.push_back(s->volume());
            pitches.push_back(s->pitch());
            fullUpTo.push_back(s->minDistance());
            fadingTo.push_back(s->maxDistance());
            blends.push_back(s->spatialBlend());
        }
        // A source reused for a second shot would be counted once, so fewer than 60 here means a
        // sound was cut off or never started.
        ASSERT_EQ(volumes.size(), kShots) << "every shot is heard";
        EXPECT_THAT(fullUpTo, testing::Each(5.0f));
        EXPECT_THAT(fadingTo, testing::Each(100.0f));
        EXPECT_THAT(blends, testing::Each(1.0f)) << "fully positional";
        expectSpread(volumes, c.quietest, c.loudest);
        expectSpread(pitches, 0.9f, 1.1f);
    }
}

}  // namespace
