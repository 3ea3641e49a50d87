// The OpenAL backend heard for real: OpenAL Soft's wave writer records what the listener hears
// to a WAV file, each recording in a child process of its own (tests/support/wave_recording.h).
// Where no device opens, the tests skip.

#include "engine/audio/audio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "tests/support/wave_recording.h"

using engine::Audio;
using testsupport::Peaks;

namespace {

struct Placement {
    const char* name;
    glm::vec3 position;  // of the source; the listener stands at the origin facing +Z
    float spatialBlend;
    float masterVolume = 1.0f;  // the listener's
};

// Child process: plays a 0.2 s tone from `p` through the wave writer into recording `index`,
// and exits 0 once it has ended (writing nothing where no device opens), 1 if it never ends.
[[noreturn]] void record(const testsupport::WaveRecordings& recordings, int index, const Placement& p) {
    recordings.recordInto(index);
    bool ended = false;
    {
        engine::Engine engine;
        std::unique_ptr<Audio> audio = Audio::openDevice();
        if (audio->isSilent()) std::exit(0);
        engine.addSystem(*audio);
        engine.scenes().active().create("Ears").addComponent<engine::AudioListener>();
        engine::AudioListener::setVolume(p.masterVolume);
        engine::SceneObject& speaker = engine.scenes().active().create("Speaker");
        speaker.transform().setPosition(p.position);
        auto& source = speaker.addComponent<engine::AudioSource>();
        std::vector<float> tone(8820);
        for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(static_cast<float>(i) * 0.0627f);
        source.setClip(std::make_shared<const engine::AudioClip>("tone", 44100, std::move(tone)));
        source.setMinDistance(1.0f);
        source.setMaxDistance(100.0f);
        source.setSpatialBlend(p.spatialBlend);
        source.play();
        // The device plays in real time, so this waits on the real clock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (source.isPlaying() && std::chrono::steady_clock::now() < deadline) {
            engine.frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ended = !source.isPlaying();
    }  // closing the device completes the file
    std::exit(ended ? 0 : 1);
}

TEST(AudioDeviceTest, PositionalSourcesFadeWithDistanceAndPanToTheirSideUnderTheMasterVolume) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Placement placements[] = {
        {"ahead at the minimum distance", {0.0f, 0.0f, 1.0f}, 1.0f},
        {"ahead at four times the minimum", {0.0f, 0.0f, 4.0f}, 1.0f},
        {"flat (2D) at four times the minimum", {0.0f, 0.0f, 4.0f}, 0.0f},
        {"twice past the maximum distance", {0.0f, 0.0f, 200.0f}, 1.0f},
        {"to the right", {2.0f, 0.0f, 0.0f}, 1.0f},
        {"ahead at the minimum distance, master volume at half", {0.0f, 0.0f, 1.0f}, 1.0f, 0.5f},
        {"ahead at the minimum distance, master volume off", {0.0f, 0.0f, 1.0f}, 1.0f, 0.0f},
    };
    const testsupport::WaveRecordings recordings;
    const int count = static_cast<int>(std::size(placements));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(placements[i].name);
        EXPECT_EXIT(record(recordings, i, placements[i]), testing::ExitedWithCode(0), "");
    }
    const std::optional<std::vector<Peaks>> recorded = recordings.peaks(count);
    if (!recorded) GTEST_SKIP() << "no OpenAL device opened with the wave writer (ALSOFT_DRIVERS=wave)";
    const std::vector<Peaks>& peaks = *recorded;

    const float reference = peaks[0].loudest();
    ASSERT_GT(reference, 0.05f) << "the tone is heard";
    EXPECT_NEAR(peaks[1].loudest() / reference, 0.25f, 0.03f) << "minimum distance over distance";
    EXPECT_NEAR(peaks[2].loudest() / reference, 1.0f, 0.1f) << "a flat sound ignores distance";
    EXPECT_NEAR(peaks[3].loudest() / reference, 0.01f, 0.003f) << "no quieter than at the maximum distance";
    EXPECT_GT(peaks[4].right, 2.0f * peaks[4].left) << "a source on the right is heard on the right";
    EXPECT_NEAR(peaks[5].loudest() / reference, 0.5f, 0.05f) << "the master volume scales what is heard";
    EXPECT_EQ(peaks[6].loudest(), 0.0f) << "and at 0 nothing is";
}

TEST(AudioDeviceTest, FallsBackToSilentWithOneLineWhenNoDeviceOpens) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            engine::log::Capture log;
            const std::unique_ptr<Audio> audio = Audio::openDevice();
            const bool once = log.texts() == std::vector<std::string>{"audio: no sound device could be opened; sound is off"};
            std::exit(audio->isSilent() && Audio::current() == audio.get() && once ? 0 : 1);
        },
        testing::ExitedWithCode(0), "no sound device could be opened");
}

}  // namespace
