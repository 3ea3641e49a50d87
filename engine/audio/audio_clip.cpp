/*
 * Builds clips either from samples or from a bare length in frames, checking the sample rate in
 * both cases.
 */
#include "engine/audio/audio_clip.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)), frames_(samples_.size()) {
    if (sampleRate_ <= 0)
        throw std::invalid_argument(fmt::format("audio clip '{}': sample rate {} is not positive", name_, sampleRate_));
}

AudioClip::AudioClip(std::string name, int sampleRate, std::size_t frames)
    : AudioClip(std::move(name), sampleRate, std::vector<float>{}) {
    // The delegated constructor counted zero samples, so the requested length is set afterwards.
    frames_ = frames;
}

}  // namespace engine
