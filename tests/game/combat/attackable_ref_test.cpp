// An attack record outlives its fighters: a bomb in flight when its thrower or its target dies.

#include "game/combat/attack_def.h"

#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace {

class Fighter : public engine::Component, public IAttackable {
public:
    int hits = 0;
    void GetDamage(AttackDef) override { ++hits; }
    int GetTeam() override { return 1; }
    glm::vec3 GetPos() override { return {}; }
    glm::vec3 GetAimPos() override { return {}; }
    bool IsDeath() override { return false; }
};

class AttackableRefTest : public testsupport::EngineTest {};

TEST_F(AttackableRefTest, AnAttackCopiedBeforeItsFightersWereDestroyedSeesThemGoneAndStrikesNoOne) {
    Fighter& thrower = make("Bomber").addComponent<Fighter>();
    Fighter& target = make("Orc").addComponent<Fighter>();
    AttackDef attack;
    attack.attacker = &thrower;
    attack.target = &target;
    const AttackDef inFlight = attack;
    EXPECT_EQ(inFlight.target.get(), static_cast<IAttackable*>(&target));
    EXPECT_EQ(inFlight.target.component(), &target);

    inFlight.DoAttack();
    EXPECT_EQ(target.hits, 1);

    target.object().destroy();
    inFlight.DoAttack();  // gone at once for every reference, though freed only at the frame's end
    frame();
    EXPECT_FALSE(inFlight.target);
    EXPECT_EQ(inFlight.target.get(), nullptr);
    EXPECT_EQ(inFlight.target.component(), nullptr);
    EXPECT_TRUE(inFlight.attacker) << "the thrower lives on";
    EXPECT_EQ(inFlight.target, AttackableRef()) << "a gone fighter equals none";
}

}  // namespace
