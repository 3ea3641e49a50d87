#pragma once
// Autoplay: a bot that plays the game the way a person with two fingers does, through the same
// injected pointer events a finger makes (engine::Input), so everything it does goes down the
// paths a player's touches go. One finger holds the joystick low on the screen and steers; the
// other taps the choice and result buttons. It reads what a player could see (where the enemies,
// pickups and the squad stand, which panel is open, where its buttons are drawn) but changes
// nothing except through its fingers.
//
// Steering is a potential field around the squad: a push away from every enemy near it, the
// nearer the harder, turned a little sideways so the squad circles the crowd instead of backing
// into a wall; a pull toward the nearest experience pickup (weaker while enemies press) and,
// harder, toward a recruit pickup; and pushes off the arena's walls and obstacles. Once the
// boss stands it closes in to where the squad's guns reach it, and backs off from its blows. It rethinks
// a few times a second, as a person reacts, and moves its thumb toward the new direction at a
// finger's speed.
//
// It taps a choice once the button takes clicks, after a short human pause, and the result
// button once it has grown. Like a hasty player it sometimes taps a button still springing in,
// taps twice in a row, or presses the result twice: the game must take each choice once.
// It never puts a finger near the top-right corner, where the pause button is. Should the
// pause menu be open (the window lost focus), it taps Resume.
//
// Its random numbers come from its own source, seeded from the run's seed, never the game's,
// so the game draws the same numbers whether a bot or a person plays.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/random.h"
#include "engine/core/ref.h"

namespace engine {
class Engine;
class Input;
class Scene;
class SceneObject;
}  // namespace engine
class Boss;
class LevelCompletePanel;
class NimboJoystick;
class PauseMenu;
class UpgradePanel;

// How hasty the bot's tapping finger is: chances from 0 (never) to 1 (every time).
struct AutoplayHabits {
    float earlyTap = 0.15f;    // taps the card it wants while it still springs in
    float doubleTap = 0.2f;    // taps its choice twice in a row
    float resultTwice = 0.5f;  // presses the result button twice
};

class Autoplay {
public:
    static constexpr int kStickFinger = 0;
    static constexpr int kTapFinger = 1;

    // What the bot has in front of it, for whoever wants to show it (the demo's screenshots).
    enum class Sight {
        Nothing,  // no level running (a title card, a reload)
        Fight,    // the level runs and the bot steers
        Choice,   // a choice panel is open (or the pause menu)
        Result,   // the result panel is up
    };

    Autoplay(engine::Engine& engine, engine::Input& input, std::uint64_t seed, AutoplayHabits habits = {});
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;
    ~Autoplay();

    // Looks at the frame that just ran and moves the fingers; what they do reaches the game at
    // the next frame's input step.
    void afterFrame();

    Sight sight() const { return sight_; }
    // Every button of the open choice rests at its size and takes clicks.
    bool choiceReady() const { return choiceReady_; }
    // The result button has grown to its full size.
    bool resultReady() const { return resultReady_; }

    // Screen pixels the bot keeps every finger out of: a box around the pause button, or the
    // top-right corner of the screen before a level has shown one.
    glm::vec2 cornerFrom() const;

private:
    struct Tap {
        glm::vec2 at{0.0f};
        double downAt = 0.0;  // game time
        bool down = false;
    };

    void onSceneLoaded(const engine::Scene& scene);
    void onBossSpawned(Boss* boss);
    void look();
    void steer(double now);
    void think(double now);
    glm::vec3 fieldAt(const glm::vec3& at, double now);
    void releaseStick();
    void moveStick(double now);
    void choose(double now);
    void pressResult(double now);
    void resume(double now);
    void runTaps(double now);
    void dropPendingTaps();
    void tapOn(const engine::SceneObject& target, double at);
    bool allowed(glm::vec2 pixel) const;
    float screenScale() const;

    engine::Engine& engine_;
    engine::Input& input_;
    engine::Random random_;
    const AutoplayHabits habits_;
    const std::uint32_t fighterMask_;
    const std::uint32_t pickupMask_;
    const std::uint32_t recruitMask_;

    engine::Ref<UpgradePanel> panel_;
    engine::Ref<LevelCompletePanel> result_;
    engine::Ref<PauseMenu> pause_;
    engine::Ref<NimboJoystick> joystick_;
    engine::Ref<Boss> boss_;
    double bossSince_ = 0.0;  // game time the boss came

    Sight sight_ = Sight::Nothing;
    bool choiceReady_ = false;
    bool resultReady_ = false;
    double lastFrameAt_ = 0.0;

    // The joystick finger.
    bool stickDown_ = false;
    glm::vec2 stickHome_{0.0f};
    glm::vec2 stickAt_{0.0f};
    glm::vec2 stickAim_{0.0f};
    glm::vec3 heading_{0.0f};
    double nextThinkAt_ = 0.0;
    float orbit_ = 1.0f;  // which way round the crowd it circles

    // The tapping finger: what it will tap, in order of time.
    std::vector<Tap> taps_;
    // The choice being made: the first button of the panel's current set (a new set is a new
    // choice), the one picked, when to tap it (a moment after it takes clicks), and whether the
    // pick was tapped.
    engine::Ref<engine::SceneObject> choiceSet_;
    engine::Ref<engine::SceneObject> choiceButton_;
    std::optional<double> choiceTapAt_;
    bool choiceTapped_ = false;
    bool hastyTapped_ = false;
    bool hasty_ = false;
    bool doubleTap_ = false;
    double choiceRetryAt_ = 0.0;
    // The result press: when it is due (a moment after the button has grown), and whether it
    // was made.
    std::optional<double> resultPressAt_;
    bool resultPressed_ = false;
    std::optional<double> resumeTapAt_;
};
