// Layers that touch: a pair the world's table forbids is neither reported nor pushed apart,
// a change counts from the next step, and queries go by their own masks, not by the table.

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

using engine::Body;
using engine::Collider;
using engine::Layers;
using engine::Physics;
using engine::SceneObject;
using engine::SphereCollider;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr int kShots = 3;
constexpr int kFighters = 4;

class PhysicsLayerTest : public physicstest::PhysicsTest {
protected:
    // A trigger on a body at the origin and a still solid beside it, each on its layer.
    void probeAndTarget(int probeLayer, int targetLayer) {
        SceneObject& probe = at("Probe", {0, 0, 0});
        probe.setLayer(probeLayer);
        probe.addComponent<Body>();
        probe.addComponent<SphereCollider>().setTrigger(true);
        listen(probe);
        SceneObject& target = at("Target", {0.5f, 0, 0});
        target.setLayer(targetLayer);
        target.addComponent<SphereCollider>();
        listen(target);
    }
};

struct TableCase {
    const char* name;
    int probeLayer, targetLayer;
    int forbidA, forbidB;  // the pair of layers told not to touch; -1: none
    bool heard;
};

class PhysicsLayerTableTest : public PhysicsLayerTest, public testing::WithParamInterface<TableCase> {};

TEST_P(PhysicsLayerTableTest, OnlyLayersThatTouchReport) {
    const TableCase& c = GetParam();
    if (c.forbidA >= 0) physics.setLayersTouch(c.forbidA, c.forbidB, false);
    probeAndTarget(c.probeLayer, c.targetLayer);
    step();
    if (c.heard) EXPECT_THAT(take(), ElementsAre("Probe enter Target", "Target enter Probe"));
    else EXPECT_THAT(take(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsLayerTableTest,
    testing::Values(TableCase{"EveryLayerTouchesAtFirst", kShots, kFighters, -1, -1, true},
                    TableCase{"ForbiddenPair", kShots, kFighters, kShots, kFighters, false},
                    TableCase{"ForbiddenBothWays", kShots, kFighters, kFighters, kShots, false},
                    TableCase{"OtherPairForbidden", kShots, kFighters, kShots, kShots, true},
                    TableCase{"LayerWithItselfForbidden", kShots, kShots, kShots, kShots, false},
                    TableCase{"LayerWithItselfOthersStillTouch", kShots, kFighters, kFighters, kFighters, true},
                    TableCase{"TopLayer", 31, 0, 31, 0, false},
                    TableCase{"LayerPastTheTableTouchesNothing", 40, kFighters, -1, -1, false}),
    [](const testing::TestParamInfo<TableCase>& i) { return std::string(i.param.name); });

TEST_F(PhysicsLayerTest, ForbiddingAPairEndsItsContactsInTheNextStepAndAllowingItBringsThemBack) {
    probeAndTarget(kShots, kFighters);
    step();
    ASSERT_THAT(take(), ElementsAre("Probe enter Target", "Target enter Probe"));

    physics.setLayersTouch(kFighters, kShots, false);
    EXPECT_FALSE(physics.layersTouch(kShots, kFighters));
    EXPECT_THAT(take(), IsEmpty());
    step();
    EXPECT_THAT(take(), ElementsAre("Probe exit Target", "Target exit Probe"));

    physics.setLayersTouch(kShots, kFighters, true);
    step();
    EXPECT_THAT(take(), ElementsAre("Probe enter Target", "Target enter Probe"));
}

// A zone wider than the grid keeps its cells for is searched apart from the rest; the table
// holds there too, against small colliders and against another wide zone.
TEST_F(PhysicsLayerTest, WideZonesObeyTheTableToo) {
    physics.setLayersTouch(kShots, kFighters, false);
    for (const char* name : {"Zone", "OtherZone"}) {
        SceneObject& zone = at(name, {0, 0, 0});
        zone.setLayer(name == std::string("Zone") ? kShots : kFighters);
        zone.addComponent<Body>();
        auto& s = zone.addComponent<SphereCollider>();
        s.setRadius(30.0f);
        s.setTrigger(true);
        listen(zone);
    }
    SceneObject& skipped = at("Skipped", {10, 0, 0});
    skipped.setLayer(kFighters);
    skipped.addComponent<SphereCollider>();
    at("Seen", {-10, 0, 0}).addComponent<SphereCollider>();
    step();
    EXPECT_THAT(take(), ElementsAre("Zone enter Seen", "OtherZone enter Skipped", "OtherZone enter Seen"));
}

TEST_F(PhysicsLayerTest, SolidsOnLayersThatDoNotTouchPassThroughEachOther) {
    physics.setLayersTouch(kFighters, kFighters, false);
    SceneObject& a = fighter("A", {0, 0, 0});
    SceneObject& b = fighter("B", {0.5f, 0, 0});
    SceneObject& c = fighter("C", {-0.5f, 0, 0});
    a.setLayer(kFighters);
    b.setLayer(kFighters);
    c.setLayer(kShots);
    step();
    // C, on a layer that touches A's, is pushed out; B goes through A as if it were not there.
    EXPECT_EQ(b.transform().position(), glm::vec3(0.5f, 0, 0));
    EXPECT_LT(c.transform().position().x, -0.5f);
}

TEST_F(PhysicsLayerTest, QueriesGoByTheirOwnMaskNotByTheTable) {
    for (int layer = 0; layer < Layers::kCount; ++layer) physics.setLayersTouch(kShots, layer, false);
    SceneObject& lonely = at("Lonely", {0, 0, 0});
    lonely.setLayer(kShots);
    Collider& c = lonely.addComponent<SphereCollider>();
    step();
    EXPECT_THAT(Physics::overlapSphere({0, 0, 0}, 1.0f, 1u << kShots), ElementsAre(&c));
}

TEST_F(PhysicsLayerTest, LayersOutsideTheTableAreRefused) {
    engine::log::Capture log;
    physics.setLayersTouch(32, 0, false);
    physics.setLayersTouch(0, -1, false);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(physics.layersTouch(0, 0));
    EXPECT_FALSE(physics.layersTouch(0, 32));
    EXPECT_FALSE(physics.layersTouch(-1, 0));
}

}  // namespace
