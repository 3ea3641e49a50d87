/*
 * Plays audio sources through OpenAL, or does nothing when there is no device. startVoice uploads
 * a clip to a buffer on its first play, takes an OpenAL source for it and records the pair in a
 * voice list. render then moves the listener and the positional voices, and hands finished voices
 * back to an idle pool. A source with a voice keeps its index into that list in voice_, which
 * stopVoice repairs as entries move. stopVoice, updateVoice, voicePlaying and voiceTime use the
 * index unchecked, so they need a device and a source that has a voice.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

Audio* currentAudio = nullptr;

// Our transforms face +Z with +X on the right; OpenAL's space has +X on the right when facing
// -Z. Mirroring Z on everything handed to OpenAL keeps left and right where players hear them.
void toAl(const glm::vec3& v, ALfloat out[3]) {
    // A point at (1, 2, 3) goes out as (1, 2, -3), and our forward, (0, 0, 1), becomes (0, 0, -1).
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

std::vector<std::int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<std::int16_t> pcm(samples.size());
    // The clamp keeps a sample past full scale from overflowing 16 bits: 1.5 becomes 32767, -1.0
    // becomes -32767, and 0.5 becomes 16383 because the cast truncates.
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        return static_cast<std::int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    });
    return pcm;
}

}  // namespace

struct Audio::Device {
    struct Voice {
        AudioSource* source;
        ALuint name;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // A clip's buffer keeps the clip alive, so its address is never reused by another clip.
    std::unordered_map<const AudioClip*, std::pair<AudioClipPtr, ALuint>> buffers;
    // Entry i belongs to the source whose voice_ is i. Order means nothing, so stopVoice may fill
    // a gap with the last entry.
    std::vector<Voice> voices;
    std::vector<ALuint> idleSources;  // made once, reused: a device has a fixed number of them
    bool outOfVoicesLogged = false;

    ~Device() {
        for (const Voice& v : voices) alSourceStop(v.name);
        for (const Voice& v : voices) idleSources.push_back(v.name);
        // Sources are deleted before buffers, since OpenAL refuses to delete a buffer that is
        // still attached to a source.
        if (!idleSources.empty()) alDeleteSources(static_cast<ALsizei>(idleSources.size()), idleSources.data());
        for (auto& [clip, entry] : buffers) alDeleteBuffers(1, &entry.second);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }

    // The clip's buffer, uploaded on its first play; 0 if the device refuses it.
    ALuint bufferFor(const AudioClipPtr& clip) {
        auto found = buffers.find(clip.get());
        if (found != buffers.end()) return found->second.second;
        const std::vector<std::int16_t> pcm = toPcm16(clip->samples());
        // Clears any older error, so that the check below speaks for this upload alone.
        alGetError();
        ALuint name = 0;
        alGenBuffers(1, &name);
        alBufferData(name, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
                     clip->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            // A refused clip is not entered in the map, so its next play tries the upload again.
            alDeleteBuffers(1, &name);
            log::error("audio: the device refused clip '{}'; it plays silently", clip->name());
            return 0;
        }
        buffers.emplace(clip.get(), std::make_pair(clip, name));
        return name;
    }

    ALuint takeSource() {
        // A reused source still carries the settings of its last sound; startVoice runs
        // updateVoice to overwrite them before it plays.
        if (!idleSources.empty()) {
            const ALuint name = idleSources.back();
            idleSources.pop_back();
            return name;
        }
        alGetError();
        ALuint name = 0;
        alGenSources(1, &name);
        if (alGetError() == AL_NO_ERROR) return name;
        if (!outOfVoicesLogged) {
            outOfVoicesLogged = true;
            log::warn("audio: the device has no more voices ({} playing); further sounds play silently",
                      voices.size());
        }
        return 0;
    }
};

namespace {

// Opening the default device probes the sound system, whose libraries print lines of their own
// to stderr for every card they do not find; the engine's one line says what came of it.
// ALSOFT_LOGLEVEL set (someone looking into sound) lets them through.
class QuietStderr {
public:
    QuietStderr() {
        if (std::getenv("ALSOFT_LOGLEVEL")) return;
        // Flushed before the switch, so text already buffered still reaches the real stderr. The
        // redirection holds for the whole process, hence the guard's short scope.
        std::fflush(stderr);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0) return;
        saved_ = ::dup(STDERR_FILENO);
        if (saved_ >= 0) ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    // Stays -1 when nothing was redirected, which tells the destructor to leave stderr alone.
    int saved_ = -1;
};

// The guard ends on return, so stderr is restored before openDevice logs the outcome.
ALCdevice* openDefaultDevice() {
    QuietStderr quiet;
    return alcOpenDevice(nullptr);
}

}  // namespace

std::unique_ptr<Audio> Audio::openDevice() {
    ALCdevice* device = openDefaultDevice();
    if (!device) {
        log::warn("audio: no sound device could be opened; sound is off");
        return silent();
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        log::warn("audio: sound device '{}' opened but gave no context; sound is off",
                  alcGetString(device, ALC_DEVICE_SPECIFIER));
        // No Device owns the handles yet, so they are released by hand here.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return silent();
    }
    // Gain is reference / (reference + rolloff * (distance - reference)). With a minimum distance
    // of 2 and a listener 10 away, a blend of 1 gives 2 / 10 = 0.2, and a blend of 0.5 gives 2 /
    // 6, about 0.33.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    log::info("audio: playing through '{}'", alcGetString(device, ALC_DEVICE_SPECIFIER));
    auto d = std::make_unique<Device>();
    d->device = device;
    d->context = context;
    return std::unique_ptr<Audio>(new Audio(std::move(d)));
}

std::unique_ptr<Audio> Audio::silent() { return std::unique_ptr<Audio>(new Audio(nullptr)); }

Audio* Audio::current() { return currentAudio; }

Audio::Audio(std::unique_ptr<Device> device) : device_(std::move(device)) {
    assert(!currentAudio && "one Audio at a time");
    currentAudio = this;
}

Audio::~Audio() {
    // Sources outlive the device in a program that shuts down audio first: they go on silently.
    if (device_)
        for (const Device::Voice& v : device_->voices) v.source->voice_ = -1;
    // Comes after the loop above, which reads the voice list that this destroys.
    device_.reset();
    currentAudio = nullptr;
}

void Audio::render() {
    if (!device_) return;
    // Without a listener, sound is heard from the origin, facing our +Z with +Y up.
    ALfloat position[3] = {0.0f, 0.0f, 0.0f};
    ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    if (const Ref<AudioListener> listener = AudioListener::current()) {
        const Transform& t = listener->transform();
        toAl(t.position(), position);
        toAl(t.forward(), orientation);
        toAl(t.up(), orientation + 3);
    }
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, AudioListener::volume());

    // Backwards, so a finished voice can be swapped out without skipping one.
    for (std::size_t i = device_->voices.size(); i-- > 0;) {
        // Copied, because stopVoice overwrites this slot and shrinks the list.
        const Device::Voice v = device_->voices[i];
        ALint state = AL_STOPPED;
        alGetSourcei(v.name, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            v.source->playing_ = false;
            stopVoice(*v.source);
        } else if (v.source->spatialBlend_ > 0.0f) {
            ALfloat at[3];
            toAl(v.source->transform().position(), at);
            alSourcefv(v.name, AL_POSITION, at);
        }
    }
}

void Audio::startVoice(AudioSource& source) {
    // Each early return leaves voice_ untouched, so the source goes on without a voice. A source
    // that already has one must be stopped first, or its old entry would lose its index.
    if (!device_ || source.clip_->samples().empty()) return;
    const ALuint buffer = device_->bufferFor(source.clip_);
    if (!buffer) return;
    const ALuint name = device_->takeSource();
    if (!name) return;
    alSourcei(name, AL_BUFFER, static_cast<ALint>(buffer));
    device_->voices.push_back({&source, name});
    // Set before updateVoice, which finds the OpenAL source through this index.
    source.voice_ = static_cast<int>(device_->voices.size() - 1);
    updateVoice(source);
    alSourcePlay(name);
}

void Audio::stopVoice(AudioSource& source) {
    std::vector<Device::Voice>& voices = device_->voices;
    const auto index = static_cast<std::size_t>(source.voice_);
    const ALuint name = voices[index].name;
    alSourceStop(name);
    // Detaches the clip's buffer, so an idle source holds on to no clip.
    alSourcei(name, AL_BUFFER, 0);
    device_->idleSources.push_back(name);
    // The last entry fills the gap: stopping index 1 of 4 moves entry 3 to 1 and sets its source's
    // voice_ to 1. If the stopped voice is itself last, it is copied onto itself, and voice_ must
    // therefore be set to -1 after this.
    voices[index] = voices.back();
    voices[index].source->voice_ = static_cast<int>(index);
    voices.pop_back();
    source.voice_ = -1;
}

void Audio::updateVoice(const AudioSource& source) {
    const ALuint name = device_->voices[static_cast<std::size_t>(source.voice_)].name;
    const bool positional = source.spatialBlend_ > 0.0f;
    alSourcef(name, AL_GAIN, source.volume_);
    alSourcef(name, AL_PITCH, source.pitch_);
    alSourcef(name, AL_REFERENCE_DISTANCE, source.minDistance_);
    // Keeps the maximum from falling below the minimum: 5 and 3 give 5.
    alSourcef(name, AL_MAX_DISTANCE, std::max(source.minDistance_, source.maxDistance_));
    // OpenAL has no blend of 2D and 3D: a partial blend softens the rolloff instead.
    alSourcef(name, AL_ROLLOFF_FACTOR, source.spatialBlend_);
    // A 2D sound sits at the origin relative to the listener, so it follows the listener and has
    // no direction.
    alSourcei(name, AL_SOURCE_RELATIVE, positional ? AL_FALSE : AL_TRUE);
    ALfloat at[3] = {0.0f, 0.0f, 0.0f};
    if (positional) toAl(source.transform().position(), at);
    alSourcefv(name, AL_POSITION, at);
}

bool Audio::voicePlaying(const AudioSource& source) const {
    // Reads as stopped if the query fails.
    ALint state = AL_STOPPED;
    alGetSourcei(device_->voices[static_cast<std::size_t>(source.voice_)].name, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float Audio::voiceTime(const AudioSource& source) const {
    ALfloat seconds = 0.0f;
    alGetSourcef(device_->voices[static_cast<std::size_t>(source.voice_)].name, AL_SEC_OFFSET, &seconds);
    return seconds;
}

}  // namespace engine
