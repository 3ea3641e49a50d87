// The audio pool on the silent backend and a manual clock of 1/64 s frames (exact in binary):
// which source a sound gets, when it comes back, and how far the pool grows.

#include "game/toolkit/audio_pool.h"

#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "game/toolkit/extensions.h"
#include "game/toolkit/nimbo_engine.h"
#include "tests/support/engine_fixture.h"

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioSource;

namespace {

// An empty component, there only because the pool is built for a component and puts its sources on
// that component's object.
struct Owner : engine::Component {};

// 64 samples a second: a clip of n samples lasts exactly n frames at pitch 1.
AudioClipPtr clipOfFrames(int frames) {
    return std::make_shared<const AudioClip>("sound", 64, std::vector<float>(static_cast<std::size_t>(frames), 0.5f));
}

// Sets up a pool on one object and watches it from both ends: sources() lists what has been
// created on the object, idle() counts what the pool has ready for reuse. The difference between
// them is the number of sources still busy.
class AudioPoolTest : public testsupport::EngineTest {
protected:
    AudioPoolTest() { engine.addSystem(*audio); }

    // Reads the object's components in their own order, so index 0 stays the same source between
    // calls as long as none is removed.
    std::vector<AudioSource*> sources() const {
        std::vector<AudioSource*> out;
        for (const auto& c : speaker.components())
            if (auto* s = dynamic_cast<AudioSource*>(c.get())) out.push_back(s);
        return out;
    }
    std::size_t idle() const { return pool->avaliableList().size(); }

    // The order of these fields counts: the pool is built from the owner, the owner sits on the
    // speaker, and the reverse order of destruction takes the pool away first.
    std::unique_ptr<engine::Audio> audio = engine::Audio::silent();
    engine::SceneObject& speaker = make("Squad");
    Owner& owner = speaker.addComponent<Owner>();
    std::unique_ptr<NimboEngine::AudioPool> pool = std::make_unique<NimboEngine::AudioPool>(owner, 5.0f, 100.0f, 1.0f);
};

// `sources` is the total expected after the fourth sound: 3 if a finished source was reused, 4 if
// a new one had to be made.
struct LaterCase {
    const char* name;
    int framesLater;
    std::size_t sources;
};
// GoogleTest finds this overload through the type's namespace and prints the name in place of the
// raw bytes.
void PrintTo(const LaterCase& c, std::ostream* os) { *os << c.name; }

class AudioPoolLaterSoundTest : public AudioPoolTest, public testing::WithParamInterface<LaterCase> {};

TEST_P(AudioPoolLaterSoundTest, AFourthSoundReusesAFinishedSourceOrMakesANewOne) {
    const AudioClipPtr second = clipOfFrames(64);
    // No frame passes between the three calls, so none of the sources can have come back and each
    // sound needs its own.
    for (int i = 0; i < 3; ++i) pool->PlaySound(second, 1.0f, 1.0f);
    const std::vector<AudioSource*> first = sources();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(idle(), 0u);

    // A clip of 64 frames is back at frame 64 but not at frame 63, so these two cases pin the
    // boundary to a single frame.
    frames(GetParam().framesLater);
    pool->PlaySound(clipOfFrames(32), 0.5f, 1.0f);
    EXPECT_EQ(sources().size(), GetParam().sources);
    if (GetParam().sources == 3) {
        // All three had come back and one was taken again, which leaves two.
        EXPECT_EQ(idle(), 2u);
        EXPECT_EQ(pool->avaliableList().front().get(), first[1]) << "oldest idle first, and only it is taken";
        EXPECT_TRUE(first[0]->isPlaying());
        EXPECT_EQ(first[0]->clip()->length(), 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioPoolLaterSoundTest,
                         testing::Values(LaterCase{"one and a half seconds later", 96, 3},
                                         LaterCase{"exactly when the first ones end", 64, 3},
                                         LaterCase{"a frame before they end", 63, 4},
                                         LaterCase{"half a second later", 32, 4}));

TEST_F(AudioPoolTest, RapidFireSettlesAtTheLargestNumberBusyAtOnce) {
    const AudioClipPtr shot = clipOfFrames(10);
    // All six start in the same frame, so six sources are made and later come back together.
    for (int i = 0; i < 6; ++i) pool->PlaySound(shot, 1.0f, 1.0f);  // a burst of six
    frames(64);
    EXPECT_EQ(idle(), 6u);

    // One shot a frame, each 10 frames long: 10 are busy whenever a shot starts.
    for (int i = 0; i < 200; ++i) {
        // The source of a shot is back ten frames later, in time for the tenth shot after it. The
        // six idle sources are used first and four more are added, which makes ten.
        pool->PlaySound(shot, 1.0f, 1.0f);
        frame();
    }
    const std::vector<AudioSource*> all = sources();
    EXPECT_EQ(all.size(), 10u);
    for (int i = 0; i < 100; ++i) {
        pool->PlaySound(shot, 1.0f, 1.0f);
        frame();
    }
    // Compares the pointers in order, so replacing one source with another would fail even with
    // the count still at ten.
    EXPECT_EQ(sources(), all) << "steady fire makes no source and removes none";

    frames(64);
    EXPECT_EQ(idle(), 10u);
    for (const AudioSource* s : all) EXPECT_FALSE(s->isPlaying());
}

// `busyFrames` is the clip length divided by the pitch: 128 frames at pitch 2 take 64, at pitch
// 0.5 they take 256.
struct BusyCase {
    const char* name;
    int clipFrames;
    float pitch;
    int busyFrames;  // 0: never comes back
};
void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }

class AudioPoolBusyTest : public AudioPoolTest, public testing::WithParamInterface<BusyCase> {};

TEST_P(AudioPoolBusyTest, ASourceComesBackAfterTheClipLengthOverItsPitch) {
    const BusyCase& c = GetParam();
    pool->PlaySound(clipOfFrames(c.clipFrames), 1.0f, c.pitch);
    if (c.busyFrames == 0) {
        // A clip of 64 frames at pitch 0 never reaches its end. 2000 frames are over 31 seconds,
        // far more than the one second it would take at pitch 1.
        frames(2000);
        EXPECT_EQ(idle(), 0u);
        pool->PlaySound(clipOfFrames(c.clipFrames), 1.0f, 1.0f);
        EXPECT_EQ(sources().size(), 2u) << "the held source is not reused";
        return;
    }
    // Stops one frame short, so that a return that comes too early is caught as well as one that
    // comes too late.
    frames(c.busyFrames - 1);
    EXPECT_EQ(idle(), 0u);
    frame();
    EXPECT_EQ(idle(), 1u);
    EXPECT_FALSE(sources()[0]->isPlaying()) << "it comes back as its sound ends";
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioPoolBusyTest,
                         testing::Values(BusyCase{"two seconds at pitch 2 keep it one second", 128, 2.0f, 64},
                                         BusyCase{"two seconds at pitch 0.5 keep it four seconds", 128, 0.5f, 256},
                                         BusyCase{"pitch 0 holds it for ever", 64, 0.0f, 0},
                                         BusyCase{"a negative pitch reads back as 0", 64, -1.0f, 0}));

TEST_F(AudioPoolTest, NewSourcesGetThePoolsSettingsAndEverySoundItsOwn) {
    const AudioClipPtr a = clipOfFrames(16), b = clipOfFrames(32);
    pool->PlaySound(a, 0.4f, 1.25f);
    ASSERT_EQ(sources().size(), 1u);
    // The reference stays good for the second sound because the pool reuses this source and does
    // not create another.
    AudioSource& s = *sources()[0];
    EXPECT_EQ(s.minDistance(), 5.0f);
    EXPECT_EQ(s.maxDistance(), 100.0f);
    EXPECT_EQ(s.spatialBlend(), 1.0f);
    EXPECT_EQ(s.volume(), 0.4f);
    EXPECT_EQ(s.pitch(), 1.25f);
    EXPECT_EQ(s.clip(), a);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(pool->ownerObject().get(), &speaker);

    frames(16);
    ASSERT_EQ(idle(), 1u);
    pool->PlaySound(b, 0.9f, 0.5f);
    ASSERT_EQ(sources().size(), 1u);
    EXPECT_EQ(s.volume(), 0.9f);
    EXPECT_EQ(s.pitch(), 0.5f);
    EXPECT_EQ(s.clip(), b);
    EXPECT_TRUE(s.isPlaying());
    // The reused source starts from the beginning and does not go on from where the first clip
    // ended.
    EXPECT_EQ(s.time(), 0.0f);
}

TEST_F(AudioPoolTest, PicksAmongClipsAndPlaysNothingWithoutOne) {
    const AudioClipPtr only = clipOfFrames(1);
    const std::vector<AudioClipPtr> one{only};
    for (int i = 0; i < 20; ++i) {
        pool->PlaySound(one, 1.0f, 1.0f);
        // Two frames outlast the one-frame clip, so the source is idle again before the next pick
        // and index 0 is always the one that played.
        frames(2);
        EXPECT_EQ(sources()[0]->clip(), only);
    }

    // The clips have the same content, but the set compares the pointers, so they count as three.
    const std::vector<AudioClipPtr> three{clipOfFrames(1), clipOfFrames(1), clipOfFrames(1)};
    std::set<AudioClipPtr> heard;
    // If the picks are equally likely, a given clip is missed sixty times with a chance of
    // (2/3)^60, far below one in a billion.
    for (int i = 0; i < 60; ++i) {
        pool->PlaySound(three, 1.0f, 1.0f);
        heard.insert(sources()[0]->clip());
        frames(2);
    }
    EXPECT_EQ(heard, std::set<AudioClipPtr>(three.begin(), three.end()));

    // An empty list, a null clip and a null clip through the extension must all return before a
    // source is taken; a source taken for nothing would have no clip length to come back after.
    pool->PlaySound(std::vector<AudioClipPtr>{}, 1.0f, 1.0f);
    pool->PlaySound(AudioClipPtr{}, 1.0f, 1.0f);
    Extensions::Play(nullptr, *pool, 1.0f, 1.0f);
    EXPECT_EQ(idle(), 1u) << "nothing taken";
    EXPECT_EQ(sources().size(), 1u);

    Extensions::Play(only, *pool, 0.3f, 1.0f);
    EXPECT_EQ(idle(), 0u);
    EXPECT_EQ(sources()[0]->volume(), 0.3f);
}

TEST_F(AudioPoolTest, ReturnsPendingWhenThePoolGoesAreDropped) {
    pool->PlaySound(clipOfFrames(8), 1.0f, 1.0f);
    // The sound of the old pool is still playing when that pool is destroyed, so its return is
    // pending with no pool left to receive it.
    pool = std::make_unique<NimboEngine::AudioPool>(owner, 5.0f, 100.0f, 1.0f);
    frames(16);
    EXPECT_EQ(idle(), 0u) << "the old pool's source does not land in the new pool";

    pool->PlaySound(clipOfFrames(8), 1.0f, 1.0f);
    // From here on only idle() is used, which asks the pool; sources() would walk the components
    // of the destroyed object.
    speaker.destroy();
    frames(16);  // the return finds its source gone
    // The pool has outlived its object. A sound asked of it now must neither crash nor leave a
    // source in the idle list.
    pool->PlaySound(clipOfFrames(8), 1.0f, 1.0f);
    frames(16);
    EXPECT_EQ(idle(), 0u);
}

}  // namespace
