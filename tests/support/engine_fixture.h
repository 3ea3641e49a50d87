#pragma once
// A tiny engine for tests: a fresh Engine per test, an empty active scene, and a manual
// clock. Frames advance only when the test says so, by exactly the time it gives.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 64.0f;  // exact in binary, so sums of frames are exact

    engine::Engine engine{1};

    engine::Scene& scene() { return engine.scenes().active(); }
    engine::SceneObject& make(std::string name = "Object") { return scene().create(std::move(name)); }

    void frame(float dt = kFrame) { engine.frame(dt); }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
};

}  // namespace testsupport
