#pragma once
// Audio module: clips synthesized from recipes (clip_recipe.h, clip_library.h), sources on
// scene objects (audio_source.h), one listener (audio_listener.h), and this system, which
// picks the backend once at start-up:
//   openDevice()  OpenAL Soft on the default output device; with no device (no sound card,
//                 a server) it falls back to the silent backend and says so in one log line.
//   silent()      no output at all: headless runs and tests. Sources still keep their
//                 playback time, so game code that waits for a sound to end behaves the same.
// The program makes one Audio and registers it with Engine::addSystem; its render step
// (after late update) moves the device's voices to their objects' final positions.
// Sources work without any Audio too: they are then silent.

#include <memory>

#include "engine/core/engine.h"

namespace engine {

class AudioSource;

class Audio final : public System {
public:
    static std::unique_ptr<Audio> openDevice();
    static std::unique_ptr<Audio> silent();
    // The Audio alive now, if any (one at a time).
    static Audio* current();

    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;
    ~Audio() override;

    bool isSilent() const { return device_ == nullptr; }

    void render() override;

private:
    friend class AudioSource;
    struct Device;

    explicit Audio(std::unique_ptr<Device> device);

    // Voices are the device's playing sounds; a source without one is tracked silently (no
    // device, an empty clip, or the device ran out of voices).
    void startVoice(AudioSource& source);
    void stopVoice(AudioSource& source);
    void updateVoice(const AudioSource& source);
    bool voicePlaying(const AudioSource& source) const;
    float voiceTime(const AudioSource& source) const;

    std::unique_ptr<Device> device_;
};

}  // namespace engine
