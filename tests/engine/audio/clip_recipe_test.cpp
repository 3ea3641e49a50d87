// Clip synthesis: the same recipe gives the same samples, every built-in sound is audible,
// tones land where their recipe puts them, and a run nobody hears gets clips of the same lengths.

#include "engine/audio/clip_recipe.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/clip_library.h"
#include "engine/audio/standard_clips.h"
#include "engine/core/log.h"

using engine::AudioClip;
using engine::ClipLibrary;
using engine::ClipRecipe;
using engine::Tone;
using engine::Wave;

namespace {

// Largest absolute sample in [from, to), with `to` cut to the size; an empty range gives 0. A NaN
// never wins in std::max with the arguments in this order, so a peak alone does not show that the
// samples are finite.
float peakOf(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float peak = 0.0f;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(s[i]));
    return peak;
}

// Summed in double so that long clips lose little precision. The empty check avoids 0 / 0.
float rmsOf(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

TEST(AudioClipRecipeTest, EveryStandardSoundIsAudibleAndTheSameEachTime) {
    const std::vector<ClipRecipe> recipes = engine::standardClipRecipes();
    std::vector<std::string> names;
    for (const ClipRecipe& r : recipes) {
        SCOPED_TRACE(r.name);
        names.push_back(r.name);
        const AudioClip a = engine::synthesize(r);
        const AudioClip b = engine::synthesize(r);
        EXPECT_EQ(a.samples(), b.samples());
        EXPECT_EQ(a.name(), r.name);
        // A clip holds whole samples, so its length may differ from the recipe's by up to one
        // sample period.
        EXPECT_NEAR(a.length(), r.length, 1.0 / r.sampleRate);
        EXPECT_TRUE(std::all_of(a.samples().begin(), a.samples().end(), [](float s) { return std::isfinite(s); }));
        EXPECT_FLOAT_EQ(peakOf(a.samples()), engine::kPeak);
        // The peak check would pass on a single spike. One sample of 1 among 10,000 zeros has an
        // RMS of only 0.01, which fails here.
        EXPECT_GT(rmsOf(a.samples()), 0.02f) << "more than one loud click";
    }
    // Pins the order as well as the set of names: adding, renaming or moving a standard recipe
    // means changing this list.
    EXPECT_EQ(names, (std::vector<std::string>{"shot", "pellet", "explosion", "hit", "pickup", "levelUp", "button", "recruit", "music"}));
}

TEST(AudioClipRecipeTest, NoiseFollowsTheRecipeSeed) {
    ClipRecipe r{"hiss", 0.1f, 8000, 1, {Tone{Wave::Noise, 0.0f, 0.1f, 4000.0f, 4000.0f, 1.0f, 0.0f, 0.0f}}};
    const std::vector<float> first = engine::synthesize(r).samples();
    EXPECT_EQ(engine::synthesize(r).samples(), first);
    r.seed = 2;
    EXPECT_NE(engine::synthesize(r).samples(), first);
}

TEST(AudioClipRecipeTest, TonesSoundOnlyWithinTheirSpanAndAreCutAtTheClipEnd) {
    // 1000 samples a second (sample i is at i ms); at 250 Hz both waves reach exactly 1.
    const ClipRecipe r{"beeps", 1.0f, 1000, 1,
                       {Tone{Wave::Sine, 0.25f, 0.25f, 250.0f, 250.0f, 1.0f, 0.0f, 0.0f},
                        Tone{Wave::Square, 0.9f, 0.5f, 250.0f, 250.0f, 0.5f, 0.0f, 0.0f}}};
    // At 250 Hz a period is four samples, so the sine runs 0, 1, 0, -1 and does hit its peak. It
    // fills samples 250 to 499; the square starts at 900 and would run to 1400, but the clip ends
    // at 1000.
    const AudioClip clip = engine::synthesize(r);
    ASSERT_EQ(clip.samples().size(), 1000u);
    EXPECT_EQ(peakOf(clip.samples(), 0, 250), 0.0f);
    EXPECT_FLOAT_EQ(peakOf(clip.samples(), 250, 500), engine::kPeak);
    EXPECT_EQ(peakOf(clip.samples(), 500, 900), 0.0f);
    // One factor scales the whole clip, so that its loudest tone reaches kPeak. Scaling each tone
    // by itself would bring the square to kPeak too.
    EXPECT_FLOAT_EQ(peakOf(clip.samples(), 900, 1000), engine::kPeak / 2.0f) << "half the gain of the loudest tone";
}

TEST(AudioClipRecipeTest, SilentAndEmptyRecipesGiveSilenceOfTheirLength) {
    // With no tones the peak is 0, so there is nothing to scale by; the result must be plain
    // zeros, not the NaN of a division by that peak.
    EXPECT_EQ(engine::synthesize(ClipRecipe{"rest", 0.5f, 1000, 1, {}}).samples(), std::vector<float>(500, 0.0f));
    const AudioClip none = engine::synthesize(ClipRecipe{"none", 0.0f, 1000, 1, {Tone{}}});
    EXPECT_TRUE(none.samples().empty());
    EXPECT_EQ(none.length(), 0.0);
    EXPECT_THROW(engine::synthesize(ClipRecipe{"broken", 0.5f, 0, 1, {Tone{}}}), std::invalid_argument);
}

TEST(AudioClipLibraryTest, FindsClipsByNameAndReportsAMissingOne) {
    ClipLibrary library = ClipLibrary::standard();
    ASSERT_TRUE(library.get("explosion"));
    EXPECT_EQ(library.get("explosion")->name(), "explosion");
    EXPECT_EQ(library.get("explosion"), library.get("explosion")) << "one shared clip, not a copy per lookup";

    engine::log::setConsoleLevel(spdlog::level::off);
    engine::log::Capture log;
    // Misspelled on purpose: a failed lookup returns null and logs the name that was asked for.
    EXPECT_EQ(library.get("explosoin"), nullptr);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"audio: no clip named 'explosoin'"});
    engine::log::setConsoleLevel(spdlog::level::trace);

    // Holds on to the old clip, so the last check can show that replacing the entry leaves the
    // clip itself alone.
    const auto before = library.get("button");
    const std::size_t count = library.clips().size();
    library.add(ClipRecipe{"button", 0.5f, 1000, 1, {}});
    EXPECT_EQ(library.clips().size(), count) << "a recipe of the same name replaces the clip";
    EXPECT_EQ(library.get("button")->samples().size(), 500u);
    EXPECT_NE(before->samples().size(), 500u) << "a clip already handed out is left as it was";
}

TEST(AudioClipLibraryTest, ALibraryNobodyHearsHoldsSilentClipsAsLongAsTheSounds) {
    const ClipLibrary heard = ClipLibrary::standard();
    const ClipLibrary unheard = ClipLibrary::standard(false);
    ASSERT_EQ(unheard.clips().size(), heard.clips().size());
    for (const engine::AudioClipPtr& clip : heard.clips()) {
        SCOPED_TRACE(clip->name());
        const engine::AudioClipPtr silent = unheard.get(clip->name());
        ASSERT_TRUE(silent);
        // No samples but the full length: a silent clip has to carry its length separately, as a
        // sample count of 0 would give 0 s.
        EXPECT_TRUE(silent->samples().empty());
        EXPECT_EQ(silent->length(), clip->length()) << "whatever waits for it to end waits as long";
        EXPECT_EQ(silent->sampleRate(), clip->sampleRate());
    }
}

}  // namespace
