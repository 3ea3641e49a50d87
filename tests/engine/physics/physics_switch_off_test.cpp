// Switching colliders off among many contacts: only the leaver's own contacts end, each once,
// in pair order; the rest of the world carries on as if nothing happened, and a collider
// switched back on (or a new one in its place) starts with no contacts of its own.

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

using engine::Body;
using engine::Collider;
using engine::SceneObject;
using engine::SphereCollider;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class PhysicsSwitchOffTest : public physicstest::PhysicsTest {
protected:
    // A still solid that hears its notices.
    Collider& target(std::string name, const glm::vec3& pos) {
        SceneObject& o = at(std::move(name), pos);
        listen(o);
        return o.addComponent<SphereCollider>();
    }
    // A trigger on a body, hearing its notices.
    Collider& probe(std::string name, const glm::vec3& pos) {
        SceneObject& o = at(std::move(name), pos);
        listen(o);
        o.addComponent<Body>();
        auto& s = o.addComponent<SphereCollider>();
        s.setTrigger(true);
        return s;
    }
};

TEST_F(PhysicsSwitchOffTest, OnlyTheLeaversContactsEndInPairOrderWhoeverIsOlder) {
    target("Old", {0.5f, 0, 0});
    probe("Far", {20, 0, 0});
    target("FarTarget", {20.5f, 0, 0});
    Collider& hub = probe("Hub", {0, 0, 0});
    target("Young", {-0.5f, 0, 0});
    step();
    take();
    ASSERT_EQ(physics.contactCount(), 3u);

    // The hub is the younger side of its pair with Old and the older of its pair with Young.
    hub.setEnabled(false);
    EXPECT_THAT(take(), ElementsAre("Old exit Hub", "Hub exit Old", "Hub exit Young", "Young exit Hub"));
    EXPECT_EQ(physics.contactCount(), 1u);
    step();
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_EQ(physics.contactCount(), 1u);

    scene().find("Far")->transform().setPosition({40, 0, 0});
    step();
    EXPECT_THAT(take(), ElementsAre("Far exit FarTarget", "FarTarget exit Far"));
}

TEST_F(PhysicsSwitchOffTest, BothSidesOfAContactSwitchedOffEndItOnce) {
    Collider& a = probe("A", {0, 0, 0});
    Collider& b = target("B", {0.5f, 0, 0});
    target("C", {-0.5f, 0, 0});
    step();
    take();

    a.setEnabled(false);
    b.setEnabled(false);
    EXPECT_THAT(take(), ElementsAre("A exit B", "B exit A", "A exit C", "C exit A"));
    step();
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_EQ(physics.contactCount(), 0u);
}

TEST_F(PhysicsSwitchOffTest, SwitchedBackOnBeforeTheNextStepItEntersAgain) {
    Collider& shot = probe("Shot", {0, 0, 0});
    target("Fighter", {0.5f, 0, 0});
    step();
    take();

    shot.setEnabled(false);
    shot.setEnabled(true);
    EXPECT_THAT(take(), ElementsAre("Shot exit Fighter", "Fighter exit Shot"));
    step();
    EXPECT_THAT(take(), ElementsAre("Shot enter Fighter", "Fighter enter Shot"));
    shot.setEnabled(false);
    EXPECT_THAT(take(), ElementsAre("Shot exit Fighter", "Fighter exit Shot"));
}

TEST_F(PhysicsSwitchOffTest, ANewColliderInTheLeaversPlaceHasNoneOfItsContacts) {
    Collider& gone = probe("Gone", {0, 0, 0});
    Collider& stays = target("Stays", {0.5f, 0, 0});
    step();
    take();

    gone.setEnabled(false);
    take();
    // It takes the world's entry the leaver gave up; the leaver's contacts are not its own.
    Collider& fresh = probe("Fresh", {50, 0, 0});
    fresh.setEnabled(false);
    stays.setEnabled(false);
    EXPECT_THAT(take(), IsEmpty());
    fresh.setEnabled(true);
    stays.setEnabled(true);
    step();
    EXPECT_THAT(take(), IsEmpty());
}

}  // namespace
