#pragma once
// AudioClip: one mono sound held in memory as float samples in [-1, 1]. Clips are made once
// (synthesized from recipes at start-up) and shared read-only: sources keep the clip they
// play alive through the shared pointer, so a clip never vanishes under a playing sound.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Throws std::invalid_argument for a sample rate that is not positive.
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }
    // Seconds at pitch 1.
    double length() const { return static_cast<double>(samples_.size()) / sampleRate_; }

private:
    std::string name_;
    int sampleRate_;
    std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
