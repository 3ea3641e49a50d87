// The level's music: on the silent backend with a manual clock, what the music manager plays and
// for how long; then heard for real through OpenAL Soft's wave writer, each recording in a child
// process of its own (tests/support/wave_recording.h), so the test checks the mix a player gets:
// the music is heard, at full volume within its minimum distance, quieter farther out, and no
// quieter past its maximum distance than there. Where no device opens, that test skips.

#include "game/core/music_manager.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_library.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/wave_recording.h"

using engine::AudioSource;

namespace {

std::vector<AudioSource*> sourcesOn(const engine::SceneObject& o) {
    std::vector<AudioSource*> out;
    for (const auto& c : o.components())
        if (auto* s = dynamic_cast<AudioSource*>(c.get())) out.push_back(s);
    return out;
}

class MusicManagerTest : public testsupport::EngineTest {
protected:
    MusicManagerTest() { engine.addSystem(*audio); }

    std::unique_ptr<engine::Audio> audio = engine::Audio::silent();
    const engine::ClipLibrary clips = engine::ClipLibrary::standard();
    const engine::AudioClipPtr music = clips.get("music");
};

TEST_F(MusicManagerTest, PlaysTheMusicOnceOnItsFirstFramePositionalAtItsVolume) {
    engine::SceneObject& stage = make("MusicManager");
    auto& manager = stage.addComponent<MusicManager>();
    manager.bgMusic = music;
    EXPECT_TRUE(sourcesOn(stage).empty()) << "nothing plays before the first frame";
    EXPECT_EQ(manager.audioPool, nullptr);

    frame();
    ASSERT_NE(manager.audioPool, nullptr);
    EXPECT_EQ(manager.audioPool->minDistance(), 5.0f);
    EXPECT_EQ(manager.audioPool->maxDistance(), 10.0f);
    EXPECT_EQ(manager.audioPool->spatialBlend(), 1.0f);
    const std::vector<AudioSource*> sources = sourcesOn(stage);
    ASSERT_EQ(sources.size(), 1u);
    const AudioSource& source = *sources[0];
    EXPECT_EQ(source.clip(), music);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.volume(), 0.4f);
    EXPECT_EQ(source.pitch(), 1.0f);
    EXPECT_EQ(source.minDistance(), 5.0f);
    EXPECT_EQ(source.maxDistance(), 10.0f);
    EXPECT_EQ(source.spatialBlend(), 1.0f);

    // It plays to its end (frames are 1/64 s) and nothing starts it again.
    const int clipFrames = static_cast<int>(music->length() * 64.0);
    ASSERT_GT(clipFrames, 2);
    frames(clipFrames - 2);
    EXPECT_TRUE(source.isPlaying());
    frames(3);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(manager.audioPool->avaliableList().size(), 1u) << "its source is idle again";
    frames(20 * 64);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(sourcesOn(stage).size(), 1u);
}

TEST_F(MusicManagerTest, WithoutAClipTheLevelIsSilent) {
    engine::SceneObject& stage = make("MusicManager");
    stage.addComponent<MusicManager>();
    frames(2);
    EXPECT_TRUE(sourcesOn(stage).empty());
}

// --- heard through the wave writer ----------------------------------------------------------

// How long each recording lets the music play: the clip's first beat, whose loudest moment
// the parent checks lies well inside it, so a recording that runs a little longer measures the
// same peak.
constexpr double kRecorded = 0.3;
constexpr double kLoudestBy = 0.2;

struct Placement {
    const char* name;
    float distance;  // of the music's object, straight ahead of the listener
    float expected;  // its level, against the music within the minimum distance
};

// Child process: a listener at the origin facing +Z and a music manager `distance` ahead, as
// the game scene has them, recorded through the wave writer into recording `index` until the
// device has played kRecorded seconds of the music. Exits 0 then (or, writing nothing, when no
// device opens), 1 if the music never got that far.
[[noreturn]] void record(const testsupport::WaveRecordings& recordings, int index, float distance) {
    recordings.recordInto(index);
    bool played = false;
    {
        engine::Engine engine;
        std::unique_ptr<engine::Audio> audio = engine::Audio::openDevice();
        if (audio->isSilent()) std::exit(0);
        engine.addSystem(*audio);
        const engine::ClipLibrary clips = engine::ClipLibrary::standard();
        engine.scenes().active().create("Ears").addComponent<engine::AudioListener>();
        engine::SceneObject& stage = engine.scenes().active().create("MusicManager");
        stage.transform().setPosition({0.0f, 0.0f, distance});
        stage.addComponent<MusicManager>().bgMusic = clips.get("music");
        engine.frame(1.0f / 60.0f);  // its first frame starts the music
        const std::vector<AudioSource*> sources = sourcesOn(stage);
        if (sources.size() != 1) std::exit(1);
        // The device plays in real time, and the source reports where the device is: this
        // waits for the device, polling, not for a guessed time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (sources[0]->time() < kRecorded && sources[0]->isPlaying() && std::chrono::steady_clock::now() < deadline) {
            engine.frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        played = sources[0]->time() >= kRecorded;
    }  // closing the device completes the file
    std::exit(played ? 0 : 1);
}

TEST(MusicMixTest, TheMusicIsHeardAndQuieterPastItsMaximumDistance) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Within the minimum distance (5) the full volume; farther out 5 / distance; past the
    // maximum distance (10) no quieter than at it.
    const Placement placements[] = {
        {"within the minimum distance", 2.0f, 1.0f},
        {"between the two distances", 7.5f, 5.0f / 7.5f},
        {"twice the maximum distance", 20.0f, 0.5f},
        {"four times the maximum distance", 40.0f, 0.5f},
    };
    const testsupport::WaveRecordings recordings;
    const int count = static_cast<int>(std::size(placements));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(placements[i].name);
        EXPECT_EXIT(record(recordings, i, placements[i].distance), testing::ExitedWithCode(0), "");
    }
    const std::optional<std::vector<testsupport::Peaks>> recorded = recordings.peaks(count);
    if (!recorded) GTEST_SKIP() << "no OpenAL device opened with the wave writer (ALSOFT_DRIVERS=wave)";
    const std::vector<testsupport::Peaks>& peaks = *recorded;

    // What every recording holds at least, and the loudest moment of it, are the same part of
    // the clip, however much longer than kRecorded a child let it play.
    const engine::AudioClipPtr music = engine::ClipLibrary::standard().get("music");
    const std::vector<float>& samples = music->samples();
    auto peakUntil = [&](double seconds) {
        const auto end = samples.begin() + static_cast<std::ptrdiff_t>(seconds * music->sampleRate());
        float peak = 0.0f;
        for (auto s = samples.begin(); s != end; ++s) peak = std::max(peak, std::abs(*s));
        return peak;
    };
    ASSERT_EQ(peakUntil(kLoudestBy), peakUntil(1.0)) << "the loudest moment of the first second comes early";

    const float near = peaks[0].loudest();
    // The music's own peak at its volume, 0.4; OpenAL Soft splits a sound ahead of the listener
    // over both speakers, so each hears less than that, but a good part of it.
    EXPECT_GT(near, 0.4f * peakUntil(kLoudestBy) * 0.5f) << "the music is heard";
    EXPECT_LT(near, 0.4f * peakUntil(kLoudestBy) * 1.05f) << "at its volume, 0.4";
    EXPECT_NEAR(peaks[0].left / peaks[0].right, 1.0f, 0.05f) << "straight ahead: as loud on both sides";
    for (std::size_t i = 1; i < peaks.size(); ++i) {
        SCOPED_TRACE(placements[i].name);
        EXPECT_NEAR(peaks[i].loudest() / near, placements[i].expected, 0.04f);
    }
}

}  // namespace
