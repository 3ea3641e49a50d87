/*
 * Keeps a source's settings and playback position, and passes changes on to the audio device while
 * a voice plays it. play() records the start in game time first and then offers the source to
 * Audio, if there is one. From then on voice_ decides who answers isPlaying() and time(): the
 * device for 0 and above, the game-time estimate otherwise. A voice_ of 0 or more is taken to mean
 * that Audio::current() exists, so those paths use it without a null check.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <utility>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {

double gameTime() { return Engine::get().time().time(); }

float nonNegative(float v) { return v > 0.0f ? v : 0.0f; }  // not a number counts as 0

}  // namespace

AudioSource::~AudioSource() {
    if (voice_ >= 0) Audio::current()->stopVoice(*this);
}

void AudioSource::setClip(AudioClipPtr clip) {
    // Must come before the swap: while playing_ is set, isPlaying() may read clip_->length()
    // without a null check, and the new clip may be null.
    stop();
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    volume_ = std::min(nonNegative(volume), 1.0f);
    pushSettings();
}

void AudioSource::setPitch(float pitch) {
    // The position so far was made at the old pitch; from here on it grows at the new one.
    if (playing_) {
        // Uses the old startedAt_ and pitch_, so it must run before both change. After 2 s at
        // pitch 1, a switch to pitch 2 stores offset 2, and one second later the position is 4,
        // not 6.
        offset_ = trackedTime();
        startedAt_ = gameTime();
    }
    pitch_ = nonNegative(pitch);
    pushSettings();
}

void AudioSource::setMinDistance(float distance) {
    minDistance_ = nonNegative(distance);
    pushSettings();
}

void AudioSource::setMaxDistance(float distance) {
    maxDistance_ = nonNegative(distance);
    pushSettings();
}

void AudioSource::setSpatialBlend(float blend) {
    spatialBlend_ = std::min(nonNegative(blend), 1.0f);
    pushSettings();
}

void AudioSource::play() {
    stop();
    if (!clip_) return;
    if (!isActiveAndEnabled()) {
        log::warn("audio: '{}' cannot play '{}': its source is disabled or its object inactive", name(), clip_->name());
        return;
    }
    playing_ = true;
    startedAt_ = gameTime();
    offset_ = 0.0;
    if (Audio* audio = Audio::current()) audio->startVoice(*this);
}

void AudioSource::stop() {
    if (voice_ >= 0) Audio::current()->stopVoice(*this);
    playing_ = false;
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (voice_ >= 0) return Audio::current()->voicePlaying(*this);
    // playing_ stays set when the clip runs out; this comparison alone reports the end.
    return trackedTime() < clip_->length();
}

float AudioSource::time() const {
    if (!isPlaying()) return 0.0f;
    if (voice_ >= 0) return Audio::current()->voiceTime(*this);
    return static_cast<float>(trackedTime());
}

void AudioSource::onEnable() {
    if (playOnEnable) play();
}

void AudioSource::onDisable() { stop(); }

double AudioSource::trackedTime() const { return offset_ + (gameTime() - startedAt_) * pitch_; }

void AudioSource::pushSettings() {
    if (voice_ >= 0) Audio::current()->updateVoice(*this);
}

}  // namespace engine
