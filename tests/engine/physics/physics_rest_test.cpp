// Colliders at rest (no body, nothing changed) stay in the broad phase from one step to the
// next instead of being entered again: whatever moves or changes one counts at the next step,
// as it does for one entered afresh.

#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

using engine::Body;
using engine::SceneObject;
using engine::SphereCollider;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class PhysicsRestTest : public physicstest::PhysicsTest {
protected:
    // A trigger at rest on a child of a bodiless holder, at (1, 0, 0); a solid crate at rest on
    // it (two colliders without a body never meet); a standing fighter at (3, 0, 0), just out of
    // the trigger's reach.
    PhysicsRestTest() {
        holder = &at("Holder", {0, 0, 0});
        pickup = &holder->createChild("Pickup");
        pickup->transform().setLocalPosition({1, 0, 0});
        pickup->addComponent<SphereCollider>().setTrigger(true);
        listen(*pickup);
        at("Crate", {1, 0, 0}).addComponent<SphereCollider>();
        listen(fighter("Walker", {3, 0, 0}));
    }

    SceneObject* holder = nullptr;
    SceneObject* pickup = nullptr;
};

struct Change {
    const char* name;
    std::function<void(SceneObject& holder, SceneObject& pickup)> apply;
    std::vector<std::string> heard;
};

class PhysicsRestChangeTest : public PhysicsRestTest, public testing::WithParamInterface<Change> {};

TEST_P(PhysicsRestChangeTest, IsSeenAtTheNextStep) {
    // Steps enough for the trigger to be kept, and to stay kept while nothing changes.
    for (int i = 0; i < 3; ++i) step();
    ASSERT_THAT(take(), IsEmpty());

    GetParam().apply(*holder, *pickup);
    step();
    EXPECT_THAT(take(), testing::ElementsAreArray(GetParam().heard));
}

const std::vector<std::string> kMeetsWalker = {"Pickup enter Walker", "Walker enter Pickup"};

INSTANTIATE_TEST_SUITE_P(
    Changes, PhysicsRestChangeTest,
    testing::Values(
        Change{"ItMoves", [](SceneObject&, SceneObject& p) { p.transform().setLocalPosition({3, 0, 0}); }, kMeetsWalker},
        Change{"ItsHolderMoves", [](SceneObject& h, SceneObject&) { h.transform().setPosition({2, 0, 0}); }, kMeetsWalker},
        // (1, 0, 0) becomes (3, 0, 0), and the trigger three times as wide.
        Change{"ItsHolderGrows", [](SceneObject& h, SceneObject&) { h.transform().setLocalScale(glm::vec3(3.0f)); },
               kMeetsWalker},
        // The holder's matrix read (and so rebuilt) before the step, as a renderer would.
        Change{"ItsHolderMovesAndIsDrawn",
               [](SceneObject& h, SceneObject&) {
                   h.transform().setPosition({2, 0, 0});
                   h.transform().localToWorld();
               },
               kMeetsWalker},
        Change{"ItsHolderTakesAParent",
               [](SceneObject& h, SceneObject&) {
                   SceneObject& mover = h.scene().create("Mover");
                   mover.transform().setPosition({2, 0, 0});
                   h.setParent(&mover, false);
               },
               kMeetsWalker},
        // Now on a body, it meets the crate that lies under it.
        Change{"ItsHolderGetsABody", [](SceneObject& h, SceneObject&) { h.addComponent<Body>(); }, {"Pickup enter Crate"}},
        Change{"ItGrows", [](SceneObject&, SceneObject& p) { p.getComponent<SphereCollider>()->setRadius(2.0f); },
               kMeetsWalker}),
    [](const testing::TestParamInfo<Change>& i) { return std::string(i.param.name); });

TEST_F(PhysicsRestTest, ALayerTableChangeReachesItAtTheNextStep) {
    constexpr int kPickups = 5, kFighters = 6;
    pickup->setLayer(kPickups);
    scene().find("Walker")->setLayer(kFighters);
    pickup->transform().setLocalPosition({3, 0, 0});
    physics.setLayersTouch(kPickups, kFighters, false);
    for (int i = 0; i < 3; ++i) step();
    ASSERT_THAT(take(), IsEmpty());

    physics.setLayersTouch(kPickups, kFighters, true);
    step();
    EXPECT_THAT(take(), ElementsAre("Pickup enter Walker", "Walker enter Pickup"));
}

}  // namespace
