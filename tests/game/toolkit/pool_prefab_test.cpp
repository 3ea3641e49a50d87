// The pool on a fresh engine: which copy it hands out, where its copies live, and what state
// they are in when a user gets one.

#include "game/toolkit/pool_prefab.h"

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "tests/engine/core/journal.h"

using engine::SceneObject;
using enginetest::Recorder;
using testing::ElementsAre;

namespace {

class PoolPrefabTest : public enginetest::JournalTest {
protected:
    // Authored off the origin, scaled and turned, so a copy left unreset shows it.
    engine::Template bullet{"Bullet", [this](SceneObject& root) {
                                root.transform().setLocalPosition({5, 6, 7});
                                root.transform().setLocalScale(glm::vec3(2));
                                root.transform().setLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
                                Recorder& r = record(root, "bullet");
                                r.recordFrameSteps = false;
                                r.onCreateDo = [this](Recorder& self) {
                                    createdAt.push_back(self.transform().position());
                                };
                            }};
    PoolPrefab pool;
    // Where each copy stood in its creation step.
    std::vector<glm::vec3> createdAt;

    void SetUp() override { pool.prefab = &bullet; }

    // Takes a copy and puts it to use, as a shooter would.
    SceneObject* use() {
        SceneObject* copy = pool.GetObjFromPool();
        if (copy) copy->setActive(true);
        return copy;
    }
};

TEST_F(PoolPrefabTest, HandsOutTheSameCopyUntilItIsActivated) {
    pool.poolCount = 2;
    SceneObject* first = pool.GetObjFromPool();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(pool.GetObjFromPool(), first);

    first->setActive(true);
    SceneObject* second = pool.GetObjFromPool();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(scene().roots().size(), 2u);
}

TEST_F(PoolPrefabTest, ExhaustedPoolAddsAWholeFillAndStillPrefersEarlierCopies) {
    pool.poolCount = 3;
    SceneObject* a = use();
    SceneObject* b = use();
    SceneObject* c = use();
    ASSERT_EQ(scene().roots(), (std::vector<SceneObject*>{a, b, c}));

    SceneObject* d = pool.GetObjFromPool();
    const std::vector<SceneObject*> roots = scene().roots();
    ASSERT_EQ(roots.size(), 6u);
    EXPECT_EQ(d, roots[3]);  // the first of the new fill
    EXPECT_EQ(d->parent(), nullptr);

    b->setActive(false);
    EXPECT_EQ(pool.GetObjFromPool(), b);
}

TEST_F(PoolPrefabTest, RefillGoesUnderTheSameParentWhileItExists) {
    SceneObject& panel = make("Panel");
    pool.poolCount = 1;
    pool.CreatePool(&panel, true);
    SceneObject* first = use();
    SceneObject* refill = use();
    ASSERT_NE(refill, nullptr);
    EXPECT_NE(refill, first);
    EXPECT_EQ(refill->parent(), &panel);

    // The panel goes with its scene and takes every copy with it: the pool finds only gone
    // entries and starts over at the root.
    panel.destroy();
    frame();
    SceneObject* fresh = pool.GetObjFromPool();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->parent(), nullptr);
}

TEST_F(PoolPrefabTest, DestroyedCopyIsSkipped) {
    pool.poolCount = 2;
    SceneObject* first = pool.GetObjFromPool();
    first->destroy();  // gone at once for the pool, freed at the frame's end
    SceneObject* next = pool.GetObjFromPool();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);
    frame();
    EXPECT_EQ(pool.GetObjFromPool(), next);
}

TEST_F(PoolPrefabTest, CopyUnderAnInactiveParentIsIdleEvenWhenSwitchedOn) {
    SceneObject& holder = make("Holder");
    holder.setActive(false);
    pool.poolCount = 1;
    pool.CreatePool(&holder, true);
    SceneObject* copy = use();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(pool.GetObjFromPool(), copy);

    holder.setActive(true);
    EXPECT_NE(pool.GetObjFromPool(), copy);
}

TEST_F(PoolPrefabTest, NoCopyToGiveWarnsEveryTime) {
    struct Case {
        const char* what;
        int count;
        bool withTemplate;
    };
    for (const Case& c : {Case{"no copies per fill", 0, true}, Case{"negative count", -2, true},
                          Case{"no template", 3, false}}) {
        SCOPED_TRACE(c.what);
        PoolPrefab empty;
        empty.prefab = c.withTemplate ? &bullet : nullptr;
        empty.poolCount = c.count;
        engine::log::Capture log;
        EXPECT_EQ(empty.GetObjFromPool(), nullptr);
        EXPECT_EQ(empty.GetObjFromPool(), nullptr);
        EXPECT_THAT(log.texts(), ElementsAre("GetObjFromPool null", "GetObjFromPool null"));
        EXPECT_EQ(log.lines().at(0).level, spdlog::level::warn);
        EXPECT_TRUE(scene().roots().empty());
    }
}

TEST_F(PoolPrefabTest, EveryCopyIsCreatedAndStartsAtItsParentsOriginWhateverTheFlagSays) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "no reset");
        createdAt.clear();
        SceneObject& holder = make("Holder");
        holder.transform().setLocalPosition({1, 2, 3});
        PoolPrefab p;
        p.prefab = &bullet;
        p.poolCount = 2;
        p.CreatePool(&holder, reset);
        ASSERT_EQ(holder.children().size(), 2u);
        for (SceneObject* copy : holder.children()) {
            EXPECT_FALSE(copy->activeSelf());
            EXPECT_EQ(copy->transform().localPosition(), glm::vec3(0));
            EXPECT_EQ(copy->transform().localScale(), glm::vec3(1));
            EXPECT_EQ(copy->transform().localRotation(), glm::quat(1, 0, 0, 0));
            EXPECT_EQ(copy->transform().position(), glm::vec3(1, 2, 3));
        }
        // A body or an agent on a copy starts where the copy will stand, not at the scene's
        // origin or at the template's own place.
        EXPECT_THAT(createdAt, ElementsAre(glm::vec3(1, 2, 3), glm::vec3(1, 2, 3)));
    }
}

// Users set a copy up (its label, its body) before activating it, so its creation steps must
// have run by then, under an inactive parent too; its first-frame step waits for its first use.
TEST_F(PoolPrefabTest, CopyIsCreatedBeforeItIsHandedOutAndStartsOnFirstUse) {
    SceneObject& hidden = make("Hidden");
    hidden.setActive(false);
    for (SceneObject* parent : {static_cast<SceneObject*>(nullptr), &hidden}) {
        SCOPED_TRACE(parent ? "under an inactive parent" : "at the root");
        PoolPrefab p;
        p.prefab = &bullet;
        p.poolCount = 1;
        p.CreatePool(parent, true);
        SceneObject* copy = p.GetObjFromPool();
        EXPECT_THAT(take(), ElementsAre("bullet.create", "bullet.enable", "bullet.disable"));
        frame();
        EXPECT_THAT(take(), ElementsAre());

        hidden.setActive(true);
        copy->setActive(true);
        frame();
        EXPECT_THAT(take(), ElementsAre("bullet.enable", "bullet.start"));
        hidden.setActive(false);
        take();
    }
}

TEST_F(PoolPrefabTest, DeactivatePoolSwitchesOffOnlyCopiesInUse) {
    SceneObject& hidden = make("Hidden");
    hidden.setActive(false);
    pool.poolCount = 3;
    SceneObject* inUse = use();
    SceneObject* idle = pool.GetObjFromPool();
    idle->setActive(true);
    idle->setParent(&hidden);  // switched on, but idle: its parent is off
    pool.DeactivatePool();
    EXPECT_FALSE(inUse->activeSelf());
    EXPECT_TRUE(idle->activeSelf());
}

// The pool keeps which copies are idle instead of looking at each one; whatever users do to
// the copies, it must hand out the copy a walk in pool order would find first. 70 copies, so
// the idle marks span more than one 64-copy word.
TEST_F(PoolPrefabTest, HandsOutTheFirstIdleCopyInPoolOrderWhateverHappenedToTheCopies) {
    SceneObject& holder = make("Holder");
    pool.poolCount = 70;
    pool.CreatePool(&holder, true);
    const std::vector<engine::Ref<SceneObject>> copies(holder.children().begin(), holder.children().end());
    auto firstIdleByWalk = [&]() -> SceneObject* {
        for (const engine::Ref<SceneObject>& c : copies)
            if (c && !c->activeInHierarchy()) return c.get();
        return nullptr;
    };
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        SceneObject* c = copies[next(70)].get();
        switch (next(20)) {
            case 0:
                if (c) c->destroy();
                break;
            case 1: holder.setActive(!holder.activeSelf()); break;
            case 2: frame(); break;
            case 3:  // given back under another parent, as a spent label might be
                if (c) c->setParent(next(2) ? &holder : nullptr, false);
                break;
            default:
                if (c) c->setActive(!c->activeSelf());
        }
        SceneObject* expected = firstIdleByWalk();
        if (!expected) continue;  // the pool would refill; covered elsewhere
        ASSERT_EQ(pool.GetObjFromPool(), expected);
    }
}

// A damage-number panel fills its pool in its own creation step, while the scene's creation
// batch is still open: its copies must be known as idle all the same.
TEST_F(PoolPrefabTest, CopiesMadeDuringAnotherCreationStepAreIdle) {
    struct Filler : engine::Component {
        PoolPrefab* pool = nullptr;
        void onCreate() override { pool->CreatePool(&object(), true); }
    };
    pool.poolCount = 2;
    engine.scenes().add(0, "Arena", [this](engine::Scene& s) { s.create("Panel").addComponent<Filler>().pool = &pool; });
    engine.scenes().load(0);
    frame();
    SceneObject* first = use();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent()->name(), "Panel");
    SceneObject* second = use();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->parent(), first->parent()) << "the first fill had two idle copies";
    first->setActive(false);
    EXPECT_EQ(pool.GetObjFromPool(), first);
}

}  // namespace
