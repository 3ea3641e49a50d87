// Sources on the silent backend: playback time kept in scaled game time × pitch on the
// fixture's manual clock (frames of 1/64 s, so every sum here is exact).

#include "engine/audio/audio_source.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "tests/support/engine_fixture.h"

using engine::Audio;
using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioSource;

namespace {

// A clip of `seconds` at 1000 samples a second: lengths that are multiples of 1/1000 s are exact.
AudioClipPtr clipOf(double seconds) {
    // The sample values are filler: the tests here depend only on how many there are, since the
    // count over the rate is the length. The cast drops any fraction, so pass lengths that come to
    // whole milliseconds, as 0.25 does with 250 samples.
    return std::make_shared<const AudioClip>("tone", 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.5f));
}

class AudioSourceTest : public testsupport::EngineTest {
protected:
    AudioSourceTest() { engine.addSystem(*audio); }

    // Makes a new object on each call, with the fixed name "Speaker" that the log test below
    // expects in its message. A null clip is allowed.
    AudioSource& source(AudioClipPtr clip) {
        AudioSource& s = make("Speaker").addComponent<AudioSource>();
        s.setClip(std::move(clip));
        return s;
    }

    std::unique_ptr<Audio> audio = Audio::silent();
};

// framesToEnd is length / (pitch × timeScale) × 64. The first case lasts 0.5 / (2 × 1) = 0.25 s,
// which is 16 frames.
struct TimingCase {
    const char* name;
    double length;
    float pitch;
    float timeScale;
    int framesToEnd;
};
// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of
// TimingCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class AudioSourceTimingTest : public AudioSourceTest, public testing::WithParamInterface<TimingCase> {};

TEST_P(AudioSourceTimingTest, EndsAfterItsLengthOverPitchInScaledGameTime) {
    const TimingCase& c = GetParam();
    engine.time().setTimeScale(c.timeScale);
    AudioSource& s = source(clipOf(c.length));
    s.setPitch(c.pitch);
    s.play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);

    // Stops one frame short of the end: in the first case 15 frames × 1/64 × 2 = 0.46875 s of 0.5.
    // The next frame lands on the length exactly, which already counts as ended and puts time()
    // back to 0.
    frames(c.framesToEnd - 1);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), static_cast<float>(c.framesToEnd - 1) * kFrame * c.timeScale * c.pitch);

    frame();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
}

// Every pitch and scale is a power of two, so rounding cannot move an end by a frame. A new case
// needs values whose end falls exactly on a frame, or the checks on either side of it no longer
// hold.
INSTANTIATE_TEST_SUITE_P(Cases, AudioSourceTimingTest,
                         testing::Values(TimingCase{"half second at pitch 2 takes a quarter", 0.5, 2.0f, 1.0f, 16},
                                         TimingCase{"half second at pitch 1", 0.5, 1.0f, 1.0f, 32},
                                         TimingCase{"half second at pitch 0.5 takes a second", 0.5, 0.5f, 1.0f, 64},
                                         TimingCase{"double time scale halves it", 0.5, 1.0f, 2.0f, 16},
                                         TimingCase{"half time scale doubles it", 1.0, 1.0f, 0.5f, 128}));

TEST_F(AudioSourceTest, TimeScaleZeroHoldsTheSoundUntilTimeRunsAgain) {
    AudioSource& s = source(clipOf(0.5));
    s.setPitch(2.0f);
    s.play();
    frames(8);  // 0.125 s of game time: a quarter second into the clip
    engine.time().setTimeScale(0.0f);
    frames(1000);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.25f);

    engine.time().setTimeScale(1.0f);
    // Playback goes on from 0.25 s: seven frames at pitch 2 bring it to 0.46875 s, and the eighth
    // reaches 0.5. Had the frozen frames counted, the sound would be long over.
    frames(7);
    EXPECT_TRUE(s.isPlaying());
    frame();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PitchChangedMidwayAppliesFromThatMomentOn) {
    AudioSource& s = source(clipOf(1.0));
    s.play();
    frames(16);  // 0.25 s in at pitch 1
    // The new pitch must not be applied to time already played: elapsed time × current pitch would
    // jump from 0.25 to 0.75 s here.
    s.setPitch(3.0f);
    EXPECT_FLOAT_EQ(s.time(), 0.25f);
    frames(15);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.25f + 15 * kFrame * 3.0f);
    frame();  // the remaining 0.75 s at pitch 3 took 16 frames
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsAndStopEnds) {
    AudioSource& s = source(clipOf(0.25));
    s.play();
    frames(8);
    s.play();
    EXPECT_EQ(s.time(), 0.0f) << "play restarts from the start";
    // 15 frames fit within the 16 of this clip only if play() reset the time. Counted from the
    // first play() it would be 23, and the sound would have ended.
    frames(15);
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    frames(100);
    EXPECT_FALSE(s.isPlaying()) << "a stopped source stays stopped";

    s.play();
    frames(16);
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_TRUE(s.isPlaying()) << "a finished source plays again";
}

TEST_F(AudioSourceTest, ChangingTheClipOrSwitchingTheSourceOffStopsIt) {
    AudioSource& s = source(clipOf(1.0));
    s.play();
    s.setClip(clipOf(2.0));
    EXPECT_FALSE(s.isPlaying());

    // Each step below needs its own play(), because the step before it has left the source
    // stopped.
    s.play();
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    s.setEnabled(true);
    EXPECT_FALSE(s.isPlaying()) << "enabling does not resume";

    s.play();
    s.object().setActive(false);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, APlayOnEnableSourceStartsEachTimeItsObjectIsSwitchedOn) {
    AudioSource& s = source(clipOf(1.0));
    // The object is switched off before the flag is set, so that the next activation is the first
    // one to see it.
    s.object().setActive(false);
    s.playOnEnable = true;
    s.object().setActive(true);
    EXPECT_TRUE(s.isPlaying());
    s.object().setActive(false);
    // Switching off has just stopped the sound, so playing here means that this activation started
    // it anew.
    s.object().setActive(true);
    EXPECT_TRUE(s.isPlaying()) << "from the start again";
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrOnAnInactiveObject) {
    // Keeps the expected message off the console; the capture still receives it. The level is put
    // back at the end of the test, so use EXPECT rather than ASSERT in between: a failing ASSERT
    // would return early and skip that.
    engine::log::setConsoleLevel(spdlog::level::off);
    engine::log::Capture log;
    AudioSource& none = source(nullptr);
    none.play();
    EXPECT_FALSE(none.isPlaying());
    // A missing clip is passed over without a message, unlike the inactive object below. This has
    // to be checked before that second play() adds its line.
    EXPECT_TRUE(log.lines().empty());

    AudioSource& off = source(clipOf(1.0));
    off.object().setActive(false);
    off.play();
    EXPECT_FALSE(off.isPlaying());
    EXPECT_EQ(log.texts(), std::vector<std::string>{"audio: 'Speaker' cannot play 'tone': its source is disabled or its object inactive"});
    engine::log::setConsoleLevel(spdlog::level::trace);
}

TEST_F(AudioSourceTest, ZeroPitchHoldsTheSoundForever) {
    AudioSource& s = source(clipOf(0.5));
    s.setPitch(-2.0f);  // no reverse playback: reads back as 0
    EXPECT_EQ(s.pitch(), 0.0f);
    s.play();
    frames(1000);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
}

TEST_F(AudioSourceTest, SettingsReadBackInRange) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    AudioSource& s = source(clipOf(1.0));
    EXPECT_EQ(s.volume(), 1.0f);
    EXPECT_EQ(s.pitch(), 1.0f);
    EXPECT_EQ(s.minDistance(), 1.0f);
    EXPECT_EQ(s.maxDistance(), 500.0f);
    EXPECT_EQ(s.spatialBlend(), 0.0f);

    struct Case {
        float in, volume, pitch, distance, blend;
    };
    // One input goes to all five settings: 7 is cut to 1 for volume and blend but kept for pitch
    // and distances, while negative and NaN inputs read back as 0.
    for (const Case c : {Case{0.4f, 0.4f, 0.4f, 0.4f, 0.4f}, Case{-1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                         Case{7.0f, 1.0f, 7.0f, 7.0f, 1.0f}, Case{kNaN, 0.0f, 0.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.in);
        s.setVolume(c.in);
        s.setPitch(c.in);
        // The two distances are not held to each other: in the third case the minimum becomes 7
        // while the maximum is still 0 from the case before, and it must still read back as 7.
        s.setMinDistance(c.in);
        s.setMaxDistance(c.in);
        s.setSpatialBlend(c.in);
        EXPECT_EQ(s.volume(), c.volume);
        EXPECT_EQ(s.pitch(), c.pitch);
        EXPECT_EQ(s.minDistance(), c.distance);
        EXPECT_EQ(s.maxDistance(), c.distance);
        EXPECT_EQ(s.spatialBlend(), c.blend);
    }
}

// Game code runs the same with no Audio at all (a test that never made one).
TEST(AudioWithoutSystemTest, SourcesKeepTimeWithNoAudioMade) {
    engine::Engine engine;
    ASSERT_EQ(Audio::current(), nullptr);
    AudioSource& s = engine.scenes().active().create("Speaker").addComponent<AudioSource>();
    s.setClip(clipOf(0.5));
    s.setPitch(2.0f);
    s.play();
    // 15 frames at pitch 2 make 0.46875 s, and the frame after them completes the 0.5 s, the same
    // timing as on the silent backend.
    for (int i = 0; i < 15; ++i) engine.frame(1.0f / 64.0f);
    EXPECT_TRUE(s.isPlaying());
    engine.frame(1.0f / 64.0f);
    EXPECT_FALSE(s.isPlaying());
}

}  // namespace
