#pragma once
// Clip recipes: a sound described as a few timed tones, synthesized into an AudioClip, so the
// program ships no sound files. The same recipe always gives the same samples: noise comes
// from a generator seeded by the recipe, never from the game's random stream.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Tone {
    Wave wave = Wave::Sine;
    float start = 0.0f;   // seconds into the clip
    float length = 0.1f;  // seconds; the part past the clip's end is cut
    // Frequency in Hz, gliding exponentially from `fromHz` to `toHz` over the tone. For noise
    // it is the cut-off of a low-pass filter, so a falling glide darkens the noise.
    float fromHz = 440.0f;
    float toHz = 440.0f;
    float gain = 1.0f;
    float attack = 0.005f;  // seconds of linear rise, against clicks at the onset
    // Shape of the fade from the end of the attack to the end of the tone: (1 - u)^decay, so
    // 0 holds the level, 1 fades linearly, larger values give a percussive drop.
    float decay = 1.0f;
};

struct ClipRecipe {
    std::string name;
    float length = 0.0f;  // seconds
    int sampleRate = 22050;
    std::uint64_t seed = 1;
    std::vector<Tone> tones;
};

// Mixes the tones and scales the result so its loudest sample is kPeak; a recipe whose
// tones make no sound gives a silent clip of the same length.
AudioClip synthesize(const ClipRecipe& recipe);
// The clip the recipe makes, as long as synthesize() makes it, without its sound.
AudioClip silentClip(const ClipRecipe& recipe);

inline constexpr float kPeak = 0.8f;

}  // namespace engine
