#pragma once
// AudioClip: one mono sound held in memory as float samples in [-1, 1]. Clips are made once
// (synthesized from recipes at start-up) and shared read-only: sources keep the clip they
// play alive through the shared pointer, so a clip never vanishes under a playing sound.
// A run that makes no sound takes clips of a length and no samples: what waits for a sound
// to end waits as long, and nothing is synthesized that nobody hears.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Throws std::invalid_argument for a sample rate that is not positive.
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    // `frames` samples long, with no samples: it plays silently.
    AudioClip(std::string name, int sampleRate, std::size_t frames);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }
    // Seconds at pitch 1.
    double length() const { return static_cast<double>(frames_) / sampleRate_; }

private:
    std::string name_;
    int sampleRate_;
    std::vector<float> samples_;
    std::size_t frames_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
