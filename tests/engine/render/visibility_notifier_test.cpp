// Visibility notices on a fresh engine with a render world in its render step: what the
// components of a notifier's object hear as cameras start and stop seeing it, and that notices
// which change the world mid-look neither skip a notifier nor crash.

#include "engine/render/visibility_notifier.h"

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "tests/support/engine_fixture.h"

using engine::SceneObject;
using engine::VisibilityNotifier;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Writes what it hears into a shared journal, as "name+" (seen) and "name-" (unseen).
class Watcher : public engine::Component {
public:
    Watcher(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    std::function<void(bool seen)> also;

protected:
    void onBecameVisible() override { heard(true); }
    void onBecameInvisible() override { heard(false); }

private:
    void heard(bool seen) {
        journal_.push_back(name_ + (seen ? "+" : "-"));
        if (also) also(seen);
    }
    std::vector<std::string>& journal_;
    std::string name_;
};

class VisibilityNotifierTest : public testsupport::EngineTest {
protected:
    VisibilityNotifierTest() { engine.addSystem(world); }

    // A camera at the origin looking down +z: it sees about 10 units either side at z = 20.
    engine::Camera& camera(glm::vec3 at = glm::vec3(0.0f), glm::vec3 forward = {0, 0, 1}) {
        SceneObject& o = make("Camera");
        o.transform().setPosition(at);
        o.transform().setRotation(engine::lookRotation(forward));
        auto& c = o.addComponent<engine::Camera>();
        c.fieldOfView = 60.0f;
        return c;
    }
    Watcher& watched(const std::string& name, glm::vec3 at, float radius = 0.5f) {
        SceneObject& o = make(name);
        o.transform().setPosition(at);
        o.addComponent<VisibilityNotifier>(glm::vec3(0.0f), radius);
        return o.addComponent<Watcher>(journal, name);
    }
    std::vector<std::string> heard() {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }

    engine::RenderWorld world;
    std::vector<std::string> journal;
};

constexpr glm::vec3 kInView{0, 0, 20};
constexpr glm::vec3 kBehind{0, 0, -20};

TEST_F(VisibilityNotifierTest, TheFirstLookSaysWhatItFindsAndLaterOnesOnlyWhatChanges) {
    camera();
    Watcher& front = watched("front", kInView);
    watched("back", kBehind);
    EXPECT_THAT(heard(), IsEmpty()) << "nothing before the first frame's render step";
    frame();
    EXPECT_THAT(heard(), ElementsAre("back-", "front+"));
    EXPECT_TRUE(front.object().getComponent<VisibilityNotifier>()->isVisible());
    frames(5);
    EXPECT_THAT(heard(), IsEmpty());

    front.transform().setPosition(kBehind);
    frame();
    EXPECT_THAT(heard(), ElementsAre("front-"));
    front.transform().setPosition(kInView);
    frame();
    EXPECT_THAT(heard(), ElementsAre("front+"));
}

TEST_F(VisibilityNotifierTest, ASphereIsSeenWhileAnyOfItIsInViewScaledByItsLargestAxis) {
    camera();
    // The right edge of the view at z = 20 is 20 * tan(30 deg) * aspect (540 / 960) = 6.5 units out.
    Watcher& edge = watched("edge", {7.5f, 0, 20}, 0.5f);
    frame();
    EXPECT_THAT(heard(), ElementsAre("edge-"));
    edge.transform().setLocalScale({1.0f, 4.0f, 1.0f});  // a radius of 2 reaches into the view
    frame();
    EXPECT_THAT(heard(), ElementsAre("edge+"));
}

TEST_F(VisibilityNotifierTest, WithoutACameraNothingIsSeenAndAnyEnabledCameraCounts) {
    watched("a", kInView);
    watched("b", kBehind);
    frame();
    EXPECT_THAT(heard(), ElementsAre("b-", "a-"));

    engine::Camera& forward = camera();
    engine::Camera& backward = camera(glm::vec3(0.0f), {0, 0, -1});
    frame();
    EXPECT_THAT(heard(), ElementsAre("b+", "a+"));
    forward.setEnabled(false);
    frame();
    EXPECT_THAT(heard(), ElementsAre("a-"));
    backward.object().setActive(false);
    frame();
    EXPECT_THAT(heard(), ElementsAre("b-"));
}

TEST_F(VisibilityNotifierTest, OnlyTheActiveAndEnabledComponentsOfItsOwnObjectHear) {
    camera();
    Watcher& own = watched("own", kInView);
    SceneObject& o = own.object();
    o.addComponent<Watcher>(journal, "off").setEnabled(false);
    o.createChild("Child").addComponent<Watcher>(journal, "child");
    frame();
    EXPECT_THAT(heard(), ElementsAre("own+"));
}

TEST_F(VisibilityNotifierTest, LeavingSaysNothingAndComingBackStartsAfresh) {
    camera();
    Watcher& w = watched("w", kInView);
    frame();
    heard();
    w.object().setActive(false);
    frames(2);
    EXPECT_THAT(heard(), IsEmpty());
    EXPECT_THAT(world.visibilityNotifiers(), IsEmpty());

    w.object().setActive(true);
    frame();
    EXPECT_THAT(heard(), ElementsAre("w+")) << "seen as before, and told so again";
    w.object().getComponent<VisibilityNotifier>()->setEnabled(false);
    w.transform().setPosition(kBehind);
    frame();
    EXPECT_THAT(heard(), IsEmpty());
    w.object().destroy();
    frame();
    EXPECT_THAT(world.visibilityNotifiers(), IsEmpty());
}

// A notice that switches other notifiers off or on, or destroys one, in the middle of the look:
// every notifier still in the world is looked at, and the look does not trip over the list.
TEST_F(VisibilityNotifierTest, NoticesThatChangeTheWorldMidLookSkipNobody) {
    camera();
    std::vector<Watcher*> w;
    for (int i = 0; i < 6; ++i) w.push_back(&watched("w" + std::to_string(i), kInView));
    // The look goes from the last made to the first: w5, looked at first, switches off w1 and
    // w4 (both still to be looked at; w5 itself moves into w1's place and is looked at again,
    // without a second notice) and w3 destroys w2 and brings back w1.
    w[5]->also = [&](bool) {
        w[1]->object().setActive(false);
        w[4]->object().setActive(false);
    };
    w[3]->also = [&](bool) {
        w[2]->object().destroy();
        w[1]->object().setActive(true);
    };
    frame();
    EXPECT_THAT(heard(), ElementsAre("w5+", "w3+", "w0+"));
    frame();
    EXPECT_THAT(heard(), ElementsAre("w1+")) << "brought back during the look: heard from in the next";
    EXPECT_EQ(world.visibilityNotifiers().size(), 4u);
}

// A world outlived by its notifiers lets them go; one made without a world does nothing.
TEST(VisibilityNotifierWorldless, NotifiersOutliveTheirWorldAndNeedNone) {
    engine::Engine engine{1};
    auto world = std::make_unique<engine::RenderWorld>();
    engine.addSystem(*world);
    SceneObject& o = engine.scenes().active().create("Pickup");
    auto& n = o.addComponent<VisibilityNotifier>();
    engine.frame(1.0f / 64.0f);
    EXPECT_FALSE(n.isVisible());
    world.reset();
    engine.frame(1.0f / 64.0f);  // no system left to call
    o.setActive(false);
    o.setActive(true);
    EXPECT_FALSE(n.isVisible());
}

}  // namespace
