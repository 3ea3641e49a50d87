#pragma once
// Game time as components see it. The engine advances it once per frame; inside a fixed step
// `deltaTime` reads the fixed step length, as every physics-step callback expects.

#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float kFixedStep = 0.02f;
    // A frame longer than this (a stall, a debugger pause) is cut to it, so a hitch never
    // turns into a burst of dozens of fixed steps.
    static constexpr float kMaxFrameDelta = 1.0f / 3.0f;
    // Whether a wait due at game time `due` is over at game time `now`. Game time is a sum of
    // float frame steps, and a float step is not the step it stands for (1/60 s is not one
    // float), so a wait that is due exactly on a frame can come out a hair short of it; the slack,
    // a small fraction of any frame step, keeps such a wait from ending a whole frame late.
    static constexpr double kDueSlack = 1e-4;
    static bool reached(double now, double due) { return now + kDueSlack >= due; }

    float deltaTime() const { return inFixedStep_ ? fixedDelta_ : delta_; }
    float frameDeltaTime() const { return delta_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    float fixedDeltaTime() const { return fixedDelta_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale > 0.0f ? scale : 0.0f; }  // NaN counts as 0
    // Scaled seconds since the engine started.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    std::uint64_t frameCount() const { return frame_; }
    bool inFixedStep() const { return inFixedStep_; }

private:
    friend class Engine;

    float delta_ = 0.0f;
    float unscaledDelta_ = 0.0f;
    float fixedDelta_ = kFixedStep;
    float timeScale_ = 1.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    std::uint64_t frame_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine
