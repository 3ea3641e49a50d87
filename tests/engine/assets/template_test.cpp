// Templates: where a copy lands, and that a copy is one creation batch.

#include "engine/assets/template.h"

#include <string>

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

class TemplateTest : public enginetest::JournalTest {
protected:
    // A turret: a base with a head and a barrel on the head, a recorder on each.
    const Template& turret = Templates::add("Turret", [this](SceneObject& root) {
        record(root, "base").recordFrameSteps = false;
        SceneObject& head = root.createChild("Head");
        record(head, "head").recordFrameSteps = false;
        record(head.createChild("Barrel"), "barrel").recordFrameSteps = false;
    });

    void TearDown() override {
        Templates::clear();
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
    EXPECT_EQ(&copy.scene(), &holder.scene());
    EXPECT_EQ(&copy.children()[0]->children()[0]->scene(), &holder.scene());
    EXPECT_EQ(copy.transform().position().y, 3.0f);
}

TEST_F(TemplateTest, CopyIsCreatedWholeBeforeAnyOfItStarts) {
    turret.instantiate();
    EXPECT_THAT(take(), ElementsAre("base.create", "base.enable", "head.create", "head.enable", "barrel.create",
                                    "barrel.enable"));
    frame();
    EXPECT_THAT(take(), ElementsAre("base.start", "head.start", "barrel.start"));
}

TEST_F(TemplateTest, CopyMadeInsideAnUpdateIsCreatedThereAndStartsInALaterPass) {
    Recorder& spawner = record(make("Spawner"), "spawner");
    spawner.onUpdateDo = [&](Recorder& self) {
        turret.instantiate();
        self.onUpdateDo = nullptr;
    };
    frame();
    EXPECT_THAT(take(), ElementsAre("spawner.create", "spawner.enable", "spawner.start", "spawner.update",
                                    "base.create", "base.enable", "head.create", "head.enable", "barrel.create",
                                    "barrel.enable", "spawner.late"));
    frame();
    EXPECT_THAT(take(), ElementsAre("base.start", "head.start", "barrel.start", "spawner.update", "spawner.late"));
}

TEST_F(TemplateTest, CopyUnderAnInactiveParentIsCreatedWhenTheParentIsSwitchedOn) {
    SceneObject& holder = make("Holder");
    holder.setActive(false);
    turret.instantiate(&holder);
    frame();
    EXPECT_THAT(take(), testing::IsEmpty());
    holder.setActive(true);
    EXPECT_THAT(take(), ElementsAre("base.create", "base.enable", "head.create", "head.enable", "barrel.create",
                                    "barrel.enable"));
}

TEST_F(TemplateTest, TemplatesAreFoundByName) {
    EXPECT_EQ(Templates::find("Turret"), &turret);
    EXPECT_EQ(Templates::find("Tower"), nullptr);
    EXPECT_TRUE(static_cast<bool>(turret));
    EXPECT_EQ(turret.name(), "Turret");
    EXPECT_FALSE(static_cast<bool>(Template()));
}

}  // namespace
