/*
 * Renders a recipe by adding its tones into one buffer of floats and then scaling the whole buffer
 * to a fixed peak. The tones share one seeded noise generator, so their order matters: adding,
 * removing or resizing a noise tone changes the noise of those after it. silentClip() takes its
 * frame count from the same helper as synthesize(), which keeps the two equally long.
 */
#include "engine/audio/clip_recipe.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/random.h"

namespace engine {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// One cycle of the wave at phase p in [0, 1).
float oscillator(Wave wave, double p) {
    // Triangle climbs from -1 at p = 0 to 1 at p = 0.5 and falls back, passing 0 at p = 0.75.
    // Noise has no cycle and is made in addTone() instead.
    switch (wave) {
        case Wave::Sine: return static_cast<float>(std::sin(kTau * p));
        case Wave::Square: return p < 0.5 ? 1.0f : -1.0f;
        case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Wave::Saw: return static_cast<float>(2.0 * p - 1.0);
        case Wave::Noise: break;
    }
    return 0.0f;
}

void addTone(const Tone& tone, int sampleRate, Random& noise, std::vector<float>& out) {
    const auto first = static_cast<std::int64_t>(std::llround(static_cast<double>(tone.start) * sampleRate));
    const auto count = static_cast<std::int64_t>(std::llround(static_cast<double>(tone.length) * sampleRate));
    if (count <= 0) return;
    const double rate = sampleRate;
    // The 1 Hz floor keeps the ratio finite and above zero. A glide from 900 to 180 Hz has ratio
    // 0.2, so halfway through it stands at 900 * 0.2^0.5, about 402 Hz.
    const double from = std::max(tone.fromHz, 1.0f);
    const double ratio = std::max(tone.toHz, 1.0f) / from;
    const double attackSamples = std::max(0.0, static_cast<double>(tone.attack) * rate);
    // Divisions taken once per tone, not per sample: a level's music is millions of samples.
    const double perSample = 1.0 / static_cast<double>(count);
    const double perAttackSample = attackSamples > 0.0 ? 1.0 / attackSamples : 0.0;
    // With an attack as long as the tone or longer this is infinite or negative, but then no
    // sample reaches the fade that uses it.
    const double perFadeSample = 1.0 / (static_cast<double>(count) - attackSamples);
    double phase = 0.0;
    float lowPassed = 0.0f;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t at = first + i;
        if (at >= static_cast<std::int64_t>(out.size())) break;
        const double u = static_cast<double>(i) * perSample;
        // Most tones hold their pitch and fade linearly or as a square: no power to take.
        const double hz = ratio == 1.0 ? from : from * std::pow(ratio, u);
        float sample;
        if (tone.wave == Wave::Noise) {
            // One-pole low-pass; near the Nyquist frequency it passes the noise untouched.
            const auto k = static_cast<float>(1.0 - std::exp(-kTau * std::min(hz, rate / 2.0) / rate));
            lowPassed += k * (noise.range(-1.0f, 1.0f) - lowPassed);
            sample = lowPassed;
        } else {
            sample = oscillator(tone.wave, phase);
            // Phase is summed step by step so that a glide bends the wave without jumps.
            phase += hz / rate;
            if (phase >= 1.0) phase -= std::floor(phase);
        }
        double envelope = attackSamples > 0.0 ? std::min(1.0, static_cast<double>(i) * perAttackSample) : 1.0;
        if (tone.decay > 0.0f && static_cast<double>(i) >= attackSamples) {
            // Falls from 1 at the end of the attack to just above 0 at the last sample, so the
            // power below never gets a negative base.
            const double left = 1.0 - (static_cast<double>(i) - attackSamples) * perFadeSample;
            envelope *= tone.decay == 1.0f   ? left
                        : tone.decay == 2.0f ? left * left
                                             : std::pow(left, static_cast<double>(tone.decay));
        }
        // A tone with a negative start still runs through its early samples, advancing phase,
        // filter and noise, but is written only from the clip's first frame on.
        if (at >= 0) out[static_cast<std::size_t>(at)] += sample * static_cast<float>(envelope) * tone.gain;
    }
}

std::size_t framesOf(const ClipRecipe& recipe) {
    // A negative length or rate gives an empty clip; 0.18 s at 22050 Hz gives 3969 frames.
    const double frames = std::max(0.0, static_cast<double>(recipe.length) * std::max(recipe.sampleRate, 0));
    return static_cast<std::size_t>(std::llround(frames));
}

}  // namespace

AudioClip silentClip(const ClipRecipe& recipe) { return AudioClip(recipe.name, recipe.sampleRate, framesOf(recipe)); }

AudioClip synthesize(const ClipRecipe& recipe) {
    std::vector<float> samples(framesOf(recipe), 0.0f);
    Random noise(recipe.seed);
    for (const Tone& tone : recipe.tones) addTone(tone, recipe.sampleRate, noise, samples);

    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    // Scaling works both ways: a peak of 1.6 halves the samples, one of 0.4 doubles them. Tone
    // gains therefore matter only relative to each other within a recipe. The test avoids dividing
    // by zero for silence.
    if (peak > 0.0f)
        for (float& s : samples) s *= kPeak / peak;
    return AudioClip(recipe.name, recipe.sampleRate, std::move(samples));
}

}  // namespace engine
