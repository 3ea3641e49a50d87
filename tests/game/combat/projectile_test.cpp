// Bullets and bombs in flight: who they hurt, when they stop, when they are free again.

#include "game/combat/projectile.h"

#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/sphere_collider.h"
#include "tests/game/combat/combat_fixture.h"

namespace {

using combattest::Fighter;

class ProjectileTest : public combattest::CombatTest {
protected:
    // A projectile as its template makes one: a visible body and an impact effect as children,
    // and for a bullet a trigger sphere on a body; idle (inactive) until released.
    Projectile& projectile(bool bullet = true) {
        engine::SceneObject& o = make(bullet ? "Bullet" : "Bomb");
        if (bullet) {
            o.addComponent<engine::Body>();
            auto& sphere = o.addComponent<engine::SphereCollider>();
            sphere.setRadius(0.1f);
            sphere.setTrigger(true);
        }
        engine::SceneObject& mesh = o.createChild("Mesh");
        engine::SceneObject& impact = o.createChild("Hit");
        Projectile& p = o.addComponent<Projectile>();
        p.mainMesh = mesh;
        p.hit = impact;
        p.Deactivate();  // made active and put away at once, as a pool fills
        return p;
    }
    bool idle(const Projectile& p) const { return !p.object().activeSelf(); }
    bool impactShown(const Projectile& p) const { return p.hit->activeSelf(); }
};

TEST_F(ProjectileTest, ABulletHurtsTheFirstOpponentOnlyStopsAndIsFreeASecondLater) {
    Fighter& rifleman = fighter("Rifleman", Team::Player, {0, 0, 0});
    Fighter& first = fighter("First", Team::Enemy, {0, 0, 3});
    Fighter& second = fighter("Second", Team::Enemy, {0, 0, 4});
    Fighter& friendInTheWay = fighter("Friend", Team::Player, {0, 0, 1.5f});
    Projectile& bullet = projectile();

    bullet.Release_Bullet(attackBy(&rifleman, 4.0f), {0, 0.5f, 0.5f}, {0, 0, 1}, 20.0f, 2.0f);
    for (int i = 0; i < 20; ++i) step();  // far past both in the line
    EXPECT_EQ(first.hits, 1);
    EXPECT_EQ(first.CurrentHP(), 6.0f);
    EXPECT_EQ(second.hits, 0) << "a bullet does not pierce";
    EXPECT_EQ(friendInTheWay.hits, 0) << "it passes through its own side";
    EXPECT_TRUE(impactShown(bullet));
    EXPECT_FALSE(bullet.mainMesh->activeSelf());
    EXPECT_NEAR(bullet.transform().position().z, 3.0f, 0.6f) << "stopped dead at its victim";
    EXPECT_FALSE(idle(bullet));
    frames(32);
    EXPECT_TRUE(impactShown(bullet)) << "the impact stays a full second";
    frames(32);
    EXPECT_TRUE(idle(bullet));
    EXPECT_FALSE(impactShown(bullet));
    EXPECT_TRUE(bullet.mainMesh->activeSelf()) << "ready for its next release";
}

TEST_F(ProjectileTest, ABulletThatTouchesNoOneGoesAtTheEndOfItsLifeAndAReleaseStartsItsLifeAgain) {
    Fighter& rifleman = fighter("Rifleman", Team::Player, {0, 0, 0});
    Projectile& bullet = projectile();
    bullet.Release_Bullet(attackBy(&rifleman, 4.0f), {0, 0.5f, 0}, {1, 0, 0}, 5.0f, 2.0f);
    frames(64);  // one second in, released again: two more seconds from now
    bullet.Release_Bullet(attackBy(&rifleman, 4.0f), {0, 0.5f, 0}, {-1, 0, 0}, 5.0f, 2.0f);
    frames(127);
    EXPECT_FALSE(idle(bullet));
    frames(2);
    EXPECT_TRUE(idle(bullet));
    EXPECT_FALSE(impactShown(bullet)) << "no impact for a miss";
}

TEST_F(ProjectileTest, ABulletOfAFallenRiflemanStillSparesHisSquad) {
    Fighter& rifleman = fighter("Rifleman", Team::Player, {0, 0, 0});
    Fighter& squadmate = fighter("Squadmate", Team::Player, {0, 0, 2});
    Fighter& orc = fighter("Orc", Team::Enemy, {0, 0, 4});
    Projectile& bullet = projectile();
    bullet.Release_Bullet(attackBy(&rifleman, 4.0f), {0, 0.5f, 0.5f}, {0, 0, 1}, 20.0f, 2.0f);
    rifleman.object().destroy();
    for (int i = 0; i < 20; ++i) step();
    EXPECT_EQ(squadmate.hits, 0);
    EXPECT_EQ(orc.hits, 1);
}

TEST_F(ProjectileTest, ABombLandsOnItsPointAndHurtsEveryOpponentInReachOnce) {
    Fighter& bomber = fighter("Bomber", Team::Player, {0, 0, 0});
    // Hit volumes of radius 0.4 around the landing point at (5, 0, 0), radius 1.5.
    Fighter& inside = fighter("Inside", Team::Enemy, {5.5f, 0, 0});
    Fighter& grazed = fighter("Grazed", Team::Enemy, {6.8f, 0, 0});  // its volume reaches 6.4
    Fighter& outside = fighter("Outside", Team::Enemy, {7.0f, 0, 0});
    Fighter& dead = fighter("Dead", Team::Enemy, {5.0f, 0, 0.5f});
    Fighter& friendNear = fighter("Friend", Team::Player, {4.5f, 0, 0});
    dead.GetDamage(attackBy(nullptr, 100.0f));
    const int deadHits = dead.hits;
    Projectile& bomb = projectile(false);
    bomb.hitSFX = std::make_shared<const engine::AudioClip>("blast", 64, std::vector<float>(64, 0.5f));
    int reached = 0;
    bomb.Release_Bomb(attackBy(&bomber, 7.0f, 1.5f), {0, 1, 0}, {5, 0, 0}, 10.0f, 1.0f,
                      NimboEngine::Action([&reached] { ++reached; }));
    frames(33);  // 0.5 s of flight, and a frame
    EXPECT_EQ(bomb.transform().position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(inside.hits, 1);
    EXPECT_EQ(grazed.hits, 1);
    EXPECT_EQ(outside.hits, 0);
    EXPECT_EQ(dead.hits, deadHits) << "the dead are left alone";
    EXPECT_EQ(friendNear.hits, 0);
    EXPECT_EQ(bomber.hits, 0);
    EXPECT_EQ(inside.CurrentHP(), 3.0f) << "full damage, no fall-off";
    EXPECT_TRUE(impactShown(bomb));
    // The landing is heard from where it fell, at full volume and its own pitch.
    const auto* blast = bomb.object().getComponent<engine::AudioSource>();
    ASSERT_NE(blast, nullptr);
    EXPECT_TRUE(blast->isPlaying());
    EXPECT_EQ(blast->clip(), bomb.hitSFX);
    EXPECT_EQ(blast->volume(), 1.0f);
    EXPECT_EQ(blast->pitch(), 1.0f);
    EXPECT_EQ(blast->minDistance(), 5.0f);
    EXPECT_EQ(blast->maxDistance(), 10.0f);
    EXPECT_EQ(blast->spatialBlend(), 1.0f);

    // The impact stays a full second from the landing (32 or 33 frames in), then the bomb is free.
    frames(62);
    EXPECT_TRUE(impactShown(bomb));
    frames(2);
    ASSERT_TRUE(idle(bomb));

    // Without a callback it lands and hurts all the same.
    bomb.Release_Bomb(attackBy(&bomber, 1.0f, 1.5f), {0, 1, 0}, {5, 0, 0}, 10.0f, 1.0f);
    frames(33);
    EXPECT_EQ(inside.hits, 2);
}

}  // namespace
