#include "game/ui/cam_stick_control.h"

#include <algorithm>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/core/event_manager.h"
#include "tests/support/engine_fixture.h"

namespace {

using glm::vec3;

class CamStickControlTest : public testsupport::EngineTest {
protected:
    const vec3 kStart{1, 2, 3};
    const vec3 kGap{0, 20, -10};
    CamStickControl* rig = nullptr;
    engine::SceneObject* stick = nullptr;
    engine::SceneObject* camera = nullptr;

    void SetUp() override {
        CamStickControl::AimPos = kStart;
        CamStickControl::AimRot = glm::quat(1, 0, 0, 0);
        stick = &make("Stick");
        stick->transform().setPosition(kStart);
        stick->transform().setRotation(glm::angleAxis(1.0f, vec3(0, 1, 0)));
        camera = &stick->createChild("Camera");
        camera->transform().setLocalPosition(kGap);
        camera->addComponent<engine::Camera>();
        rig = &stick->addComponent<CamStickControl>();
        rig->onCameraShake(0.0f);  // the shake time is shared: none left over from another test
    }
    void TearDown() override {
        // Nothing in the game turns the aim: a later test's camera expects it as a program starts.
        CamStickControl::AimRot = glm::quat(1, 0, 0, 0);
        CamStickControl::shakeEnabled = true;
        EventManager::onCameraShake.clear();
    }

    vec3 rigPosition() const { return stick->transform().position(); }
};

TEST_F(CamStickControlTest, FindsItsCameraAndKeepsItsAuthoredOffsetAsTheAim) {
    EXPECT_EQ(CamStickControl::Cam.get(), camera->getComponent<engine::Camera>());
    EXPECT_EQ(rig->camT.get(), camera);
    EXPECT_EQ(CamStickControl::AimGap, kGap);
    EXPECT_EQ(rig->moveGap, kGap);
    EXPECT_EQ(rig->movePos, kStart);
}

TEST_F(CamStickControlTest, GlidesAShareOfTheRemainingGapEachFrame) {
    const struct {
        float dt;
        std::vector<float> x;  // rig x after each frame, aiming 10 units to the right
    } cases[] = {
        {0.1f, {6.0f, 8.5f, 9.75f}},  // half the gap, then half of the rest
        {0.2f, {11.0f, 11.0f}},       // the share clamps to all of it
        {0.25f, {11.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        rig->movePos = kStart;
        CamStickControl::AimPos = kStart + vec3(10, 0, 0);
        for (float x : c.x) {
            frame(c.dt);
            EXPECT_NEAR(rigPosition().x, x, 1e-4f);
            EXPECT_NEAR(rigPosition().y, kStart.y, 1e-5f);
        }
    }
}

TEST_F(CamStickControlTest, TurnsTowardTheAimedRotationAndEasesTheCameraOffset) {
    frame(0.01f);
    EXPECT_NEAR(std::abs(glm::dot(stick->transform().rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f)
        << "the authored rotation gives way to world axes at the first late frame";

    const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.0f), vec3(0, 1, 0));
    CamStickControl::AimRot = quarterTurn;
    frame(0.1f);
    const glm::quat half = glm::angleAxis(glm::radians(45.0f), vec3(0, 1, 0));
    EXPECT_NEAR(std::abs(glm::dot(stick->transform().rotation(), half)), 1.0f, 1e-6f);
    frame(0.25f);
    EXPECT_NEAR(std::abs(glm::dot(stick->transform().rotation(), quarterTurn)), 1.0f, 1e-6f);

    CamStickControl::AimGap = kGap + vec3(0, 0, 10);
    frame(0.1f);  // the gap closes at 1 per second
    EXPECT_NEAR(camera->transform().localPosition().z, kGap.z + 1.0f, 1e-4f);
    EXPECT_EQ(camera->transform().localPosition().y, kGap.y);
}

TEST_F(CamStickControlTest, AShakeJittersTheRigInsideItsRadiusForMagnitudeTenthsOfASecond) {
    constexpr float kRadius = 0.1f;
    // The rig's offset from its smoothed position in each frame the shake lasts.
    const auto shake = [&] {
        std::vector<vec3> offsets;
        for (int i = 0; i < 100; ++i) {
            frame();
            const vec3 off = rigPosition() - rig->movePos;
            EXPECT_LE(glm::length(off), kRadius + 1e-5f);
            if (off == vec3(0.0f)) break;
            offsets.push_back(off);
        }
        return offsets;
    };
    engine.random().reseed(7);  // the same draws on every run, so the bounds below hold or fail for good
    EventManager::Fire_onCameraShake(3.0f);
    const std::vector<vec3> offsets = shake();
    EXPECT_EQ(offsets.size(), 20u) << "0.3 s of 1/64 s frames";
    EXPECT_EQ(rig->movePos, kStart) << "the shake never feeds the smoothing";
    // A new point of the whole sphere each frame: it reaches out toward the radius, never
    // stays put, and goes both ways along every axis.
    float farthest = 0.0f;
    vec3 lowest(0.0f), highest(0.0f);
    int repeats = 0;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        farthest = std::max(farthest, glm::length(offsets[i]));
        lowest = glm::min(lowest, offsets[i]);
        highest = glm::max(highest, offsets[i]);
        if (i > 0 && offsets[i] == offsets[i - 1]) ++repeats;
    }
    EXPECT_GT(farthest, 0.7f * kRadius);
    EXPECT_EQ(repeats, 0) << "frames that kept the frame before's point";
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_LT(lowest[axis], -0.2f * kRadius) << "axis " << axis;
        EXPECT_GT(highest[axis], 0.2f * kRadius) << "axis " << axis;
    }

    EventManager::Fire_onCameraShake(2.0f);
    frames(3);
    EventManager::Fire_onCameraShake(5.0f);  // replaces what is left rather than adding to it
    EXPECT_EQ(shake().size(), 32u);

    for (float none : {0.0f, -1.0f}) {
        EventManager::Fire_onCameraShake(1.0f);
        frame();
        EventManager::Fire_onCameraShake(none);
        EXPECT_EQ(shake().size(), 0u) << none;
    }
}

// Turned off, a shake holds the rig still, and the run's random draws go on as with shaking on,
// so a seeded run plays the same whatever the player's setting.
TEST_F(CamStickControlTest, ShakingTurnedOffHoldsTheRigStillAndLeavesTheRandomDrawsAsTheyWere) {
    auto nextDrawAfterAShake = [&](bool enabled, std::vector<vec3>& rig) {
        CamStickControl::shakeEnabled = enabled;
        engine.random().reseed(5);
        EventManager::Fire_onCameraShake(1.0f);
        for (int i = 0; i < 10; ++i) {
            frame();
            rig.push_back(rigPosition());
        }
        return engine.random().range(0.0f, 1.0f);
    };
    std::vector<vec3> shaken, still;
    const float withShake = nextDrawAfterAShake(true, shaken);
    EXPECT_EQ(nextDrawAfterAShake(false, still), withShake);
    EXPECT_NE(shaken.front(), kStart);
    for (const vec3& at : still) EXPECT_EQ(at, kStart);
}

TEST_F(CamStickControlTest, WithTimeStoppedTheRigStandsAndAShakeDoesNotRunOut) {
    CamStickControl::AimPos = kStart + vec3(10, 0, 0);
    EventManager::Fire_onCameraShake(0.1f);
    engine.time().setTimeScale(0.0f);
    for (int i = 0; i < 50; ++i) {
        frame();
        ASSERT_EQ(rig->movePos, kStart);
        ASSERT_GT(glm::length(rig->shakeVector), 0.0f);
    }
}

TEST_F(CamStickControlTest, ARigDestroyedOnItsOwnIsNoLongerCalledByTheHub) {
    stick->destroy();
    frame();
    EXPECT_TRUE(EventManager::onCameraShake.empty());
    EventManager::Fire_onCameraShake(1.0f);
}

}  // namespace
