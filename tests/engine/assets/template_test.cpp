// Templates: where a copy lands, that a copy is one creation batch, and that its creation
// steps already see where it lands.

#include "engine/assets/template.h"

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "tests/engine/core/journal.h"

using engine::SceneObject;
using engine::Template;
using engine::Templates;
using enginetest::Journal;
using enginetest::Recorder;
using testing::ElementsAre;

namespace {

// Registers "Turret" anew for each test and has its three recorders log their steps in the
// journal. take() returns the log and empties it, so a second take() lists only what happened
// since the first.
class TemplateTest : public enginetest::JournalTest {
protected:
    // A turret: a base with a head and a barrel on the head, a recorder on each.
    const Template& turret = Templates::add("Turret", [this](SceneObject& root) {
        // With frame steps off, a recorder logs create, enable and start but not update or late,
        // which keeps the expected lists short.
        record(root, "base").recordFrameSteps = false;
        SceneObject& head = root.createChild("Head");
        record(head, "head").recordFrameSteps = false;
        record(head.createChild("Barrel"), "barrel").recordFrameSteps = false;
    });

    // Runs for every test, so "Beacon" is removed by name even where it was never added.
    void TearDown() override {
        // The recipes captured this fixture; the game's own templates stay for the tests after.
        for (const char* name : {"Turret", "Beacon"}) Templates::remove(name);
        JournalTest::TearDown();
    }
};

TEST_F(TemplateTest, InstantiateBuildsTheTreeAtTheActiveSceneRoot) {
    SceneObject& copy = turret.instantiate();
    EXPECT_EQ(copy.name(), "Turret");
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(&copy.scene(), &scene());
    EXPECT_THAT(scene().roots(), ElementsAre(&copy));
    ASSERT_EQ(copy.children().size(), 1u);
    SceneObject& head = *copy.children()[0];
    EXPECT_EQ(head.name(), "Head");
    ASSERT_EQ(head.children().size(), 1u);
    EXPECT_EQ(head.children()[0]->name(), "Barrel");
    EXPECT_NE(copy.getComponentInChildren<Recorder>(), nullptr);
}

TEST_F(TemplateTest, InstantiateUnderAParentLandsInTheParentsScene) {
    SceneObject& holder = make("Holder");
    holder.keepAcrossLoads();
    holder.transform().setLocalPosition({0, 3, 0});
    SceneObject& copy = turret.instantiate(&holder);
    EXPECT_EQ(copy.parent(), &holder);
    EXPECT_THAT(holder.children(), ElementsAre(&copy));
    // Checked on the copy's root and, below, on the barrel two levels down, so that no part of the
    // tree is left in another scene.
    EXPECT_EQ(&copy.scene(), &holder.scene());
    EXPECT_EQ(&copy.children()[0]->children()[0]->scene(), &holder.scene());
    // The recipe gives the root no position, so its world height is just the holder's 3.
    EXPECT_EQ(copy.transform().position().y, 3.0f);
}

TEST_F(TemplateTest, CopyIsCreatedWholeBeforeAnyOfItStarts) {
    turret.instantiate();
    // Parents come before children, and each object is created and enabled before the next one's
    // turn. No start appears until a frame runs.
    EXPECT_THAT(take(), ElementsAre("base.create", "base.enable", "head.create", "head.enable", "barrel.create",
                                    "barrel.enable"));
    frame();
    EXPECT_THAT(take(), ElementsAre("base.start", "head.start", "barrel.start"));
}

TEST_F(TemplateTest, CopyMadeInsideAnUpdateIsCreatedThereAndStartsInALaterPass) {
    Recorder& spawner = record(make("Spawner"), "spawner");
    spawner.onUpdateDo = [&](Recorder& self) {
        turret.instantiate();
        // Clears the hook so that only the first update spawns; otherwise the second frame would
        // log another turret's creation.
        self.onUpdateDo = nullptr;
    };
    frame();
    // The copy's create and enable steps fall between the spawner's update and late steps:
    // instantiate() runs them on the spot instead of queuing them.
    EXPECT_THAT(take(), ElementsAre("spawner.create", "spawner.enable", "spawner.start", "spawner.update",
                                    "base.create", "base.enable", "head.create", "head.enable", "barrel.create",
                                    "barrel.enable", "spawner.late"));
    frame();
    // The waiting starts run ahead of the updates in the next frame.
    EXPECT_THAT(take(), ElementsAre("base.start", "head.start", "barrel.start", "spawner.update", "spawner.late"));
}

TEST_F(TemplateTest, CopyUnderAnInactiveParentIsCreatedWhenTheParentIsSwitchedOn) {
    SceneObject& holder = make("Holder");
    holder.setActive(false);
    turret.instantiate(&holder);
    frame();
    EXPECT_THAT(take(), testing::IsEmpty());
    holder.setActive(true);
    // Switching the parent on runs the held-back steps at once, without a frame, in the same order
    // as under an active parent.
    EXPECT_THAT(take(), ElementsAre("base.create", "base.enable", "head.create", "head.enable", "barrel.create",
                                    "barrel.enable"));
}

// What a component saw of its object in its creation step.
struct Sighting {
    std::string who;
    glm::vec3 position;
    glm::quat rotation;
    SceneObject* parent;
};

TEST_F(TemplateTest, CreationStepsSeeTheWorldPlaceAndParentTheCopyIsGiven) {
    std::vector<Sighting> seen;
    auto sight = [&seen](Recorder& r) {
        seen.push_back({r.label(), r.transform().position(), r.transform().rotation(), r.object().parent()});
    };
    // The recipe gives its root a place of its own, which the caller's place replaces; the lamp
    // sits a unit above the root, so it must see the root's final place and turn too.
    const Template& beacon = Templates::add("Beacon", [&](SceneObject& root) {
        root.transform().setLocalPosition({5, 6, 7});
        // The hook is set after record() has attached the recorder. That works because creation
        // steps wait until the whole recipe has run.
        record(root, "beacon").onCreateDo = sight;
        SceneObject& lamp = root.createChild("Lamp");
        lamp.transform().setLocalPosition({0, 0, 1});
        record(lamp, "lamp").onCreateDo = sight;
    });
    SceneObject& holder = make("Holder");
    holder.transform().setPosition({0, 3, 0});
    // Moved and turned so that a place wrongly taken as local would show: (-4, 1, 9) under this
    // holder would end up at (9, 4, 4) in the world.
    holder.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));

    const glm::quat halfTurn = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
    struct Case {
        const char* what;
        SceneObject* parent;
        bool parentActive;
    };
    for (const Case& c : {Case{"at the scene root", nullptr, true}, Case{"under a moved, turned parent", &holder, true},
                          Case{"under a parent switched on later", &holder, false}}) {
        SCOPED_TRACE(c.what);
        seen.clear();
        holder.setActive(c.parentActive);
        SceneObject& copy = beacon.instantiate({-4, 1, 9}, halfTurn, c.parent);
        // Matters only in the last case, where the creation steps run here and not inside
        // instantiate().
        holder.setActive(true);
        // In the last round the previous round's copy still hangs under holder and is switched off
        // and on with it. Exactly two sightings means its creation steps did not run again.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].who, "beacon");
        EXPECT_EQ(seen[0].parent, c.parent);
        EXPECT_NEAR(glm::distance(seen[0].position, glm::vec3(-4, 1, 9)), 0.0f, 1e-5f);
        // A quaternion and its negative describe the same turn, hence the absolute value; 1 means
        // the rotations match.
        EXPECT_NEAR(std::abs(glm::dot(seen[0].rotation, halfTurn)), 1.0f, 1e-5f);
        EXPECT_EQ(seen[1].who, "lamp");
        EXPECT_EQ(seen[1].parent, &copy);
        // The half turn about y takes the lamp's local (0, 0, 1) to (0, 0, -1), so its z is 9 - 1
        // = 8.
        EXPECT_NEAR(glm::distance(seen[1].position, glm::vec3(-4, 1, 8)), 0.0f, 1e-5f);
        // And it stays there once built.
        EXPECT_NEAR(glm::distance(copy.transform().position(), glm::vec3(-4, 1, 9)), 0.0f, 1e-5f);
    }
}

TEST_F(TemplateTest, TemplatesAreFoundByName) {
    // Compares addresses: find() must give back the very object that add() returned, and null for
    // a name not registered.
    EXPECT_EQ(Templates::find("Turret"), &turret);
    EXPECT_EQ(Templates::find("Tower"), nullptr);
    EXPECT_TRUE(static_cast<bool>(turret));
    EXPECT_EQ(turret.name(), "Turret");
    // A default-constructed Template converts to false, which sets it apart from one that has a
    // recipe.
    EXPECT_FALSE(static_cast<bool>(Template()));
}

}  // namespace
