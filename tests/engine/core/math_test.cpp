// The portable quaternion helpers: the turns glm's own would give, to float precision.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/math.h"

namespace {

void expectNear(const glm::quat& a, const glm::quat& b) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 1e-6f) << "component " << i;
}

TEST(MathTest, QuaternionHelpersTurnAsGlmsDo) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 tilted = glm::normalize(glm::vec3(0.3f, 1.0f, -0.5f));
    for (float angle : {-2.5f, 0.0f, 0.7f, 3.1f}) {
        expectNear(engine::math::angleAxis(angle, up), glm::angleAxis(angle, up));
        expectNear(engine::math::angleAxis(angle, tilted), glm::angleAxis(angle, tilted));
    }
    for (const glm::vec3 euler : {glm::vec3(0.0f), glm::vec3(0.4f, -1.2f, 0.2f), glm::vec3(-0.8f, 0.0f, 2.9f)})
        expectNear(engine::math::fromEuler(euler), glm::quat(euler));

    const glm::quat from = glm::angleAxis(0.3f, up);
    // Far apart, opposite signs (the short way is through the negated end) and nearly equal.
    for (const glm::quat to : {glm::angleAxis(2.0f, tilted), -glm::angleAxis(1.0f, up), glm::angleAxis(0.3000001f, up)})
        for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) expectNear(engine::math::slerp(from, to, t), glm::slerp(from, to, t));
}

}  // namespace
