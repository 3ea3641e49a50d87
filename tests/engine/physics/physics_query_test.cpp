// Overlap queries: the grid finds exactly what a search of every collider finds, in the same
// order, on random scenes; the buffer form; layer names and masks; what a query sees.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "tests/engine/physics/physics_fixture.h"

using engine::CapsuleCollider;
using engine::Collider;
using engine::Layers;
using engine::Physics;
using engine::SceneObject;
using engine::SphereCollider;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Every collider the brute-force way: creation order is id order.
std::vector<Collider*> searchAll(const std::vector<engine::Ref<Collider>>& all, const glm::vec3& centre, float radius,
                                 std::uint32_t mask, bool triggers) {
    std::vector<Collider*> out;
    for (const engine::Ref<Collider>& ref : all) {
        Collider* c = ref.get();
        if (!c || !c->isActiveAndEnabled() || (!triggers && c->isTrigger())) continue;
        if (!Layers::inMask(c->object().layer(), mask)) continue;
        if (engine::overlapsSphere(c->worldShape(), centre, radius)) out.push_back(c);
    }
    return out;
}

class PhysicsQueryTest : public testsupport::EngineTest, public testing::WithParamInterface<float> {
protected:
    engine::Physics physics{GetParam()};
    engine::Random rng{7};
    std::vector<engine::Ref<Collider>> all;  // in creation order
    std::vector<engine::Ref<SceneObject>> objects;
    glm::vec3 around{0.0f};  // where new root objects and query centres gather

    PhysicsQueryTest() { engine.addSystem(physics); }

    glm::vec3 anywhere(float wide, float high) {
        return {rng.range(-wide, wide), rng.range(-high, high), rng.range(-wide, wide)};
    }

    // Spheres and capsules of all sizes, turned, scaled (also unevenly), some on children of
    // others, on four layers, some triggers, some disabled or inactive. With bodies, some
    // objects get one, and whatever belongs to a body is a trigger (so nothing is pushed).
    void addRandomColliders(int n, bool bodies = false) {
        for (int i = 0; i < n; ++i) {
            SceneObject* parent = nullptr;
            if (objects.size() > 10 && rng.value() < 0.2f)
                parent = objects[static_cast<std::size_t>(rng.range(0, static_cast<int>(objects.size())))].get();
            SceneObject& o = parent ? parent->createChild("Child") : make("Object");
            o.transform().setLocalPosition(anywhere(20.0f, 5.0f) + (parent ? glm::vec3(0.0f) : around));
            o.transform().setLocalRotation(glm::quat(anywhere(3.0f, 3.0f)));
            const float s = rng.range(0.5f, 2.0f);
            o.transform().setLocalScale(rng.value() < 0.3f ? glm::vec3(s, rng.range(0.5f, 2.0f), rng.range(0.5f, 2.0f))
                                                           : glm::vec3(s));
            o.setLayer(rng.range(0, 4));
            Collider* c;
            if (rng.value() < 0.5f) {
                c = &o.addComponent<SphereCollider>();
            } else {
                auto& capsule = o.addComponent<CapsuleCollider>();
                capsule.setHeight(rng.range(0.0f, 6.0f));
                capsule.setAxis(static_cast<CapsuleCollider::Axis>(rng.range(0, 3)));
                c = &capsule;
            }
            c->setRadius(rng.range(0.1f, 3.0f));
            c->setCentre(anywhere(0.5f, 0.5f));
            c->setTrigger(rng.value() < 0.4f);
            if (bodies && rng.value() < 0.3f) o.addComponent<engine::Body>();
            if (c->attachedBody()) c->setTrigger(true);
            if (rng.value() < 0.1f) c->setEnabled(false);
            if (rng.value() < 0.05f) o.setActive(false);
            all.emplace_back(c);
            objects.emplace_back(&o);
        }
    }

    void expectQueriesMatchTheSearch(int queries) {
        for (int q = 0; q < queries; ++q) {
            const glm::vec3 centre = anywhere(25.0f, 7.0f) + around;
            const float radius = rng.value() < 0.05f ? 60.0f : rng.range(0.0f, 8.0f);
            const std::uint32_t mask = rng.value() < 0.3f ? Layers::kAll : rng.nextU32() & 0xFu;
            const bool triggers = rng.value() < 0.5f;
            ASSERT_EQ(Physics::overlapSphere(centre, radius, mask, triggers),
                      searchAll(all, centre, radius, mask, triggers))
                << "query " << q << " at " << centre.x << "," << centre.y << "," << centre.z << " r " << radius;
        }
    }
};

TEST_P(PhysicsQueryTest, GridFindsWhatASearchOfEveryColliderFindsInTheSameOrder) {
    addRandomColliders(400);
    frame(engine::Time::kFixedStep);
    expectQueriesMatchTheSearch(300);

    // Destroyed objects drop out at once; colliders added and sized since the step are found as
    // they are now.
    for (int i = 0; i < 20; ++i)
        if (SceneObject* o = objects[static_cast<std::size_t>(rng.range(0, 400))].get()) o->destroy();
    addRandomColliders(100);
    expectQueriesMatchTheSearch(300);

    frame(engine::Time::kFixedStep);
    expectQueriesMatchTheSearch(300);
}

// Crowds thousands of cells apart: the grid's table is far smaller than the space between
// them, so cells of different crowds share its slots, and each must still be found once.
TEST_P(PhysicsQueryTest, CrowdsFarApartAreFoundAsASearchOfEveryColliderFindsThem) {
    const glm::vec3 crowds[] = {{0, 0, 0}, {4000, 0, 0}, {0, 0, -7000}, {4000, 30, 2500}, {-90000, 0, 0}};
    for (const glm::vec3& c : crowds) {
        around = c;
        addRandomColliders(120);
    }
    frame(engine::Time::kFixedStep);
    for (const glm::vec3& c : crowds) {
        around = c;
        expectQueriesMatchTheSearch(100);
    }
}

// Queries between steps see a crowd where its pushes left it: pushed a little, pushed into
// the next cell, or too large for cells.
TEST_P(PhysicsQueryTest, PushedCrowdIsFoundWhereThePushesLeftIt) {
    for (int n : {40, 160}) {
        for (int i = 0; i < n; ++i) {
            SceneObject& o = make("Pressed");
            o.transform().setLocalPosition(around + glm::vec3(rng.range(-3.0f, 3.0f), 0.0f, rng.range(-3.0f, 3.0f)));
            o.addComponent<engine::Body>();
            Collider* c;
            if (i % 2 == 0) {
                c = &o.addComponent<SphereCollider>();
            } else {
                auto& capsule = o.addComponent<CapsuleCollider>();
                capsule.setHeight(2.0f);
                c = &capsule;
            }
            c->setRadius(i == 0 ? 30.0f : rng.range(0.3f, 0.8f));  // the first is larger than any cell
            all.emplace_back(c);
            objects.emplace_back(&o);
        }
        for (int f = 0; f < 3; ++f) {
            frame(engine::Time::kFixedStep);
            expectQueriesMatchTheSearch(150);
        }
        around += glm::vec3(100.0f, 0.0f, 0.0f);
    }
}

// Writes down the id of every collider it hears about.
class Heard : public engine::Component {
public:
    std::vector<std::uint64_t> others;

protected:
    void onTriggerEnter(Collider& other) override { others.push_back(other.id()); }
};

TEST_P(PhysicsQueryTest, GridFindsTheContactsATestOfEveryPairFindsAndTellsEveryoneConcerned) {
    addRandomColliders(500, true);
    for (auto& o : objects) o->addComponent<Heard>();
    frame(engine::Time::kFixedStep);

    std::map<const SceneObject*, std::vector<std::uint64_t>> expected;
    auto tell = [&](Collider& self, const Collider& other) {
        expected[&self.object()].push_back(other.id());
        if (engine::Body* b = self.attachedBody(); b && &b->object() != &self.object())
            expected[&b->object()].push_back(other.id());
    };
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            Collider* a = all[i].get();
            Collider* b = all[j].get();
            if (!a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
            engine::Body* ba = a->attachedBody();
            engine::Body* bb = b->attachedBody();
            if (!(a->isTrigger() || b->isTrigger()) || !(ba || bb) || ba == bb) continue;
            if (!engine::overlaps(a->worldShape(), b->worldShape())) continue;
            tell(*a, *b);
            tell(*b, *a);
        }
    int contacts = 0;
    for (auto& o : objects) {
        std::vector<std::uint64_t> heard = o->getComponent<Heard>()->others;
        std::vector<std::uint64_t> want = expected[o.get()];
        std::sort(heard.begin(), heard.end());
        std::sort(want.begin(), want.end());
        if (!o->activeInHierarchy()) want.clear();
        EXPECT_EQ(heard, want) << o->name();
        contacts += static_cast<int>(heard.size());
    }
    EXPECT_GT(contacts, 50);  // the scene is crowded enough to mean something
}

INSTANTIATE_TEST_SUITE_P(CellSizes, PhysicsQueryTest, testing::Values(0.5f, 4.0f, 50.0f),
                         [](const testing::TestParamInfo<float>& i) { return "Cell" + std::to_string(i.index); });

class PhysicsOverlapTest : public physicstest::PhysicsTest {
protected:
    std::vector<Collider*> row(int n) {
        std::vector<Collider*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(&at("Row", {static_cast<float>(i), 0, 0}).addComponent<SphereCollider>());
        return out;
    }
};

TEST_F(PhysicsOverlapTest, BufferFormWritesWhatFitsAndCountsEverything) {
    const std::vector<Collider*> five = row(5);
    step();
    ASSERT_EQ(Physics::overlapSphere({2, 0, 0}, 3.0f), five);

    std::vector<Collider*> small(3, nullptr);
    EXPECT_EQ(Physics::overlapSphere({2, 0, 0}, 3.0f, Layers::kAll, true, small), 5u);
    EXPECT_THAT(small, ElementsAre(five[0], five[1], five[2]));

    std::vector<Collider*> roomy(7, nullptr);
    EXPECT_EQ(Physics::overlapSphere({2, 0, 0}, 3.0f, Layers::kAll, true, roomy), 5u);
    EXPECT_THAT(roomy, ElementsAre(five[0], five[1], five[2], five[3], five[4], nullptr, nullptr));

    EXPECT_EQ(Physics::overlapSphere({2, 0, 0}, 3.0f, Layers::kAll, true, std::span<Collider*>()), 5u);
    EXPECT_EQ(Physics::overlapSphere({50, 0, 0}, 3.0f, Layers::kAll, true, roomy), 0u);
}

TEST_F(PhysicsOverlapTest, QueriesSeeWhereCollidersStoodAtTheLastStepUnlessEnabledOrResizedSince) {
    Collider& c = at("Mover", {0, 0, 0}).addComponent<SphereCollider>();
    c.transform().setPosition({3, 0, 0});
    c.setRadius(2.0f);
    EXPECT_THAT(Physics::overlapSphere({4.5f, 0, 0}, 0.1f), ElementsAre(&c));  // enabled since: as it is now
    c.setRadius(0.5f);
    step();
    c.transform().setPosition({10, 0, 0});
    EXPECT_THAT(Physics::overlapSphere({10, 0, 0}, 0.1f), IsEmpty());
    EXPECT_THAT(Physics::overlapSphere({3, 0, 0}, 0.1f), ElementsAre(&c));
    step();
    EXPECT_THAT(Physics::overlapSphere({10, 0, 0}, 0.1f), ElementsAre(&c));
    EXPECT_THAT(Physics::overlapSphere({0, 0, 0}, 0.1f), IsEmpty());
    c.setRadius(3.0f);
    EXPECT_THAT(Physics::overlapSphere({12.5f, 0, 0}, 0.1f), ElementsAre(&c));
}

// Pushes after the grid's build move shapes but not the grid's boxes. A query must still find
// a pushed body where the push left it, also when so many colliders came since the step that
// the query builds the grid afresh first.
TEST_F(PhysicsOverlapTest, APushedBodyIsFoundWhereThePushLeftItAlsoWhenAQueryRebuildsTheGrid) {
    SceneObject& left = at("Left", {0, 0, 0});
    SceneObject& right = at("Right", {0.2f, 0, 0});
    for (SceneObject* o : {&left, &right}) {
        o->addComponent<engine::Body>();
        o->addComponent<SphereCollider>();  // radius 0.5: they overlap by 0.8 and part 0.4 each
    }
    Collider& pushed = *right.getComponent<SphereCollider>();
    step();
    ASSERT_NEAR(right.transform().position().x, 0.6f, 1e-5f);
    EXPECT_THAT(Physics::overlapSphere({1.05f, 0, 0}, 0.01f), ElementsAre(&pushed));
    for (int i = 0; i < 70; ++i) at("Newcomer", {50.0f + 2.0f * static_cast<float>(i), 0, 0}).addComponent<SphereCollider>();
    EXPECT_THAT(Physics::overlapSphere({1.05f, 0, 0}, 0.01f), ElementsAre(&pushed));
    EXPECT_THAT(Physics::overlapSphere({0.25f, 0, 0}, 0.01f), ElementsAre(&pushed)) << "the left one stands no longer there";
}

// Between steps a fighter turns, grows and walks on: every step finds its shape where its
// object now puts it, whichever of these changed (the world keeps what a root object's turn
// and scale give a shape for as long as they stay).
TEST_F(PhysicsOverlapTest, AShapeFollowsItsObjectsTurnScaleAndPlaceFromStepToStep) {
    auto& lying = at("Lying", {0, 0, 0}).addComponent<CapsuleCollider>();
    lying.setAxis(CapsuleCollider::Axis::X);
    lying.setHeight(6.0f);  // radius 0.5: the segment runs 2.5 each way from the centre
    lying.setCentre({0, 0, 1});
    engine::Transform& t = lying.transform();
    struct Change {
        const char* what;
        std::function<void()> apply;
        glm::vec3 nowIn, noLongerIn;
    };
    const Change changes[] = {
        // The centre turns to (1, 0, 0) and the segment to run along z.
        {"turned a quarter about up", [&] { t.setLocalRotation(glm::angleAxis(1.5707964f, glm::vec3(0, 1, 0))); },
         {1, 0, 2.9f}, {2.9f, 0, 1}},
        // Centre (2, 0, 0), radius 1, the segment 5 each way.
        {"grown twice as large", [&] { t.setLocalScale(glm::vec3(2.0f)); }, {2, 0, 5.9f}, {0.6f, 0, 0}},
        {"walked on", [&] { t.setLocalPosition({10, 0, 0}); }, {12, 0, 5.9f}, {2, 0, 5.9f}},
    };
    step();
    for (const Change& c : changes) {
        c.apply();
        step();
        EXPECT_THAT(Physics::overlapSphere(c.nowIn, 0.1f), ElementsAre(&lying)) << c.what;
        EXPECT_THAT(Physics::overlapSphere(c.noLongerIn, 0.1f), IsEmpty()) << c.what;
    }
}

// A fighter turning to face its target spins about its own up axis: a volume standing on that
// axis stays as it was, one whose centre is off the axis swings round with the turn, and a
// standing volume tipped over lies down (the world keeps a standing shape through a spin only).
TEST_F(PhysicsOverlapTest, AStandingShapeSpinsInPlaceAnOffAxisOneSwingsRoundAndATippedOneLiesDown) {
    auto& onAxis = at("OnAxis", {0, 0, 0}).addComponent<CapsuleCollider>();  // radius 0.5, y from -1 to 1
    auto& offAxis = at("OffAxis", {10, 0, 0}).addComponent<CapsuleCollider>();
    offAxis.setCentre({2, 0, 0});
    step();
    const glm::quat quarterAboutUp = glm::angleAxis(1.5707964f, glm::vec3(0, 1, 0));
    onAxis.transform().setLocalRotation(quarterAboutUp);
    offAxis.transform().setLocalRotation(quarterAboutUp);
    step();
    EXPECT_THAT(Physics::overlapSphere({0, 0.9f, 0}, 0.05f), ElementsAre(&onAxis));
    EXPECT_THAT(Physics::overlapSphere({10, 0, -2}, 0.1f), ElementsAre(&offAxis)) << "(2, 0, 0) turned to (0, 0, -2)";
    EXPECT_THAT(Physics::overlapSphere({12, 0, 0}, 0.1f), IsEmpty());
    onAxis.transform().setLocalRotation(glm::angleAxis(1.5707964f, glm::vec3(1, 0, 0)) * quarterAboutUp);
    step();
    EXPECT_THAT(Physics::overlapSphere({0, 0, 0.9f}, 0.05f), ElementsAre(&onAxis)) << "lying along z";
    EXPECT_THAT(Physics::overlapSphere({0, 0.9f, 0}, 0.05f), IsEmpty());
}

// The world keeps a collider's layer and trigger flag beside its shape, and whether its object
// is being destroyed: a change after the step must still show in the very next query.
struct ChangeCase {
    const char* name;
    bool triggerBefore;
    std::function<void(Collider&)> change;
    std::uint32_t mask;
    bool includeTriggers;
    bool foundBefore;
    bool foundAfter;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class PhysicsChangeSinceStepTest : public physicstest::PhysicsTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(PhysicsChangeSinceStepTest, TheNextQuerySeesIt) {
    const ChangeCase& c = GetParam();
    Collider& target = at("Target", {0, 0, 0}).addComponent<SphereCollider>();
    target.setTrigger(c.triggerBefore);
    step();
    auto found = [&] { return !Physics::overlapSphere({0, 0, 0}, 1.0f, c.mask, c.includeTriggers).empty(); };
    ASSERT_EQ(found(), c.foundBefore);
    c.change(target);
    EXPECT_EQ(found(), c.foundAfter);
    step();
    EXPECT_EQ(found(), c.foundAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PhysicsChangeSinceStepTest,
    testing::Values(
        ChangeCase{"LayerLeavesTheMask", false, [](Collider& t) { t.object().setLayer(3); }, 1u << 0, true, true, false},
        ChangeCase{"LayerEntersTheMask", false, [](Collider& t) { t.object().setLayer(3); }, 1u << 3, true, false, true},
        ChangeCase{"LayerOutsideTheTable", false, [](Collider& t) { t.object().setLayer(40); }, Layers::kAll, true, true,
                   false},
        ChangeCase{"BecomesATrigger", false, [](Collider& t) { t.setTrigger(true); }, Layers::kAll, false, true, false},
        ChangeCase{"StopsBeingATrigger", true, [](Collider& t) { t.setTrigger(false); }, Layers::kAll, false, false,
                   true},
        ChangeCase{"ObjectDestroyed", false, [](Collider& t) { t.object().destroy(); }, Layers::kAll, true, true,
                   false}),
    [](const testing::TestParamInfo<ChangeCase>& i) { return std::string(i.param.name); });

TEST_F(PhysicsOverlapTest, ATouchCountsAndASphereOfNoSizeIsAPoint) {
    Collider& c = at("Ball", {0, 0, 0}).addComponent<SphereCollider>();  // radius 0.5
    step();
    EXPECT_THAT(Physics::overlapSphere({1.0f, 0, 0}, 0.5f), ElementsAre(&c));
    EXPECT_THAT(Physics::overlapSphere({0.5f, 0, 0}, 0.0f), ElementsAre(&c));
    EXPECT_THAT(Physics::overlapSphere({0.51f, 0, 0}, 0.0f), IsEmpty());
}

TEST_F(PhysicsOverlapTest, ABrokenSphereAskedEveryStepIsSaidAtEachTenfoldCountOfItsFault) {
    Collider& c = at("Ball", {0, 0, 0}).addComponent<SphereCollider>();
    step();
    engine::log::Capture log;
    const float inf = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 1000; ++i) {
        ASSERT_THAT(Physics::overlapSphere({0, 0, 0}, inf), IsEmpty());
        // Another fault, asked now and then, keeps a count of its own.
        if (i % 100 == 0) {
            ASSERT_THAT(Physics::overlapSphere({1, 2, 3}, -1.0f), IsEmpty());
        }
    }
    EXPECT_THAT(Physics::overlapSphere({0, 0, 0}, 1.0f), ElementsAre(&c)) << "a good one still finds";
    const std::string infinite =
        "Physics: overlap sphere at (0, 0, 0) with radius inf refused: its radius is not a finite number";
    const std::string negative = "Physics: overlap sphere at (1, 2, 3) with radius -1 refused: its radius is negative";
    EXPECT_THAT(log.texts(), ElementsAre(infinite, negative, infinite + " (10 refused so far)",
                                         infinite + " (100 refused so far)", negative + " (10 refused so far)",
                                         infinite + " (1000 refused so far)"));
}

// The layer table lives as long as the program: these names are the test's own, so that no
// other test finds them taken.
TEST_F(PhysicsOverlapTest, LayersAreNamedOnceAndMaskedByName) {
    ASSERT_TRUE(Layers::define(30, "TestTargets"));
    ASSERT_TRUE(Layers::define(31, "TestGround"));
    EXPECT_EQ(Layers::nameToLayer("TestTargets"), 30);
    EXPECT_EQ(Layers::nameToLayer("Default"), 0);
    EXPECT_EQ(Layers::nameToLayer("Nowhere"), -1);
    EXPECT_EQ(Layers::layerToName(31), "TestGround");
    EXPECT_EQ(Layers::mask("TestTargets", "TestGround"), 0xC0000000u);

    engine::log::Capture log;
    EXPECT_EQ(Layers::mask("TestTargets", "Nowhere"), 0x40000000u);
    EXPECT_FALSE(Layers::define(32, "Far"));
    EXPECT_FALSE(Layers::define(-1, "Below"));
    EXPECT_FALSE(Layers::define(3, ""));
    EXPECT_FALSE(Layers::define(10, "TestTargets"));  // taken by 30
    EXPECT_EQ(log.lines().size(), 5u);
    EXPECT_EQ(Layers::nameToLayer("TestTargets"), 30);

    SceneObject& fighter = at("Fighter", {0, 0, 0});
    fighter.setLayer(Layers::nameToLayer("TestTargets"));
    Collider& hit = fighter.addComponent<SphereCollider>();
    at("Rock", {0, 0, 0}).addComponent<SphereCollider>();
    SceneObject& odd = at("Odd", {0, 0, 0});
    odd.setLayer(40);  // outside the table: no mask takes it
    odd.addComponent<SphereCollider>();
    step();
    EXPECT_THAT(Physics::overlapSphere({0, 0, 0}, 1.0f, Layers::mask("TestTargets")), ElementsAre(&hit));
    EXPECT_EQ(Physics::overlapSphere({0, 0, 0}, 1.0f, Layers::kAll).size(), 2u);
}

TEST_F(PhysicsOverlapTest, TriggersAreLeftOutWhenAskedAndDisabledCollidersAlways) {
    Collider& solid = at("Solid", {0, 0, 0}).addComponent<SphereCollider>();
    Collider& trigger = at("Trigger", {0, 0, 0}).addComponent<SphereCollider>();
    trigger.setTrigger(true);
    at("Off", {0, 0, 0}).addComponent<SphereCollider>().setEnabled(false);
    step();
    EXPECT_THAT(Physics::overlapSphere({0, 0, 0}, 1.0f, Layers::kAll, true), ElementsAre(&solid, &trigger));
    EXPECT_THAT(Physics::overlapSphere({0, 0, 0}, 1.0f, Layers::kAll, false), ElementsAre(&solid));
}

TEST_F(PhysicsOverlapTest, AFoundColliderGivesTheComponentItStandsForAsTheKindItWasSetAs) {
    struct Fighter : engine::Component {};
    struct Champion : Fighter {};
    SceneObject& o = at("Fighter", {0, 0, 0});
    Collider& hitVolume = o.addComponent<SphereCollider>();
    EXPECT_EQ(hitVolume.ownerAs<engine::Component>(), nullptr) << "none until set";

    Champion& champion = o.addComponent<Champion>();
    hitVolume.setOwner<Fighter>(&champion);
    step();
    Collider* found = Physics::overlapSphere({0, 0, 0}, 1.0f).at(0);
    EXPECT_EQ(found->ownerAs<Fighter>(), &champion);
    // Only the kind it was set as: a finder that asks for another learns nothing wrong.
    EXPECT_EQ(found->ownerAs<Champion>(), nullptr);
    EXPECT_EQ(found->ownerAs<engine::Component>(), nullptr);
}

TEST(PhysicsWithoutWorldTest, CollidersAndBodiesDoNothingAndQueriesFindNothing) {
    std::optional<engine::Engine> engine(std::in_place, 1);
    SceneObject& o = engine->scenes().active().create("Alone");
    o.addComponent<engine::Body>().setVelocity({1, 0, 0});
    o.addComponent<SphereCollider>().setTrigger(true);
    engine->frame(0.1f);
    EXPECT_THAT(Physics::overlapSphere({0, 0, 0}, 100.0f), IsEmpty());
    EXPECT_EQ(o.transform().position(), glm::vec3(0.0f));

    // A world made later takes colliders as they become enabled.
    std::optional<Physics> physics(std::in_place);
    engine->addSystem(*physics);
    Collider& late = engine->scenes().active().create("Late").addComponent<SphereCollider>();
    EXPECT_THAT(Physics::overlapSphere({0, 0, 0}, 100.0f), ElementsAre(&late));
    o.getComponent<Collider>()->setEnabled(false);
    o.getComponent<Collider>()->setEnabled(true);
    EXPECT_EQ(Physics::overlapSphere({0, 0, 0}, 100.0f).size(), 2u);

    // A world that goes first leaves its colliders harmless.
    physics.reset();
    o.setActive(false);
    late.object().destroy();
    engine->frame(0.1f);
    EXPECT_THAT(Physics::overlapSphere({0, 0, 0}, 100.0f), IsEmpty());
    engine.reset();
}

}  // namespace
