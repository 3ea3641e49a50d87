/*
 * Keeps the current listener and the master volume in variables shared by all listeners; the
 * enable and disable steps move the first, setVolume() the second.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>

namespace engine {

namespace {
Ref<AudioListener> active;
float masterVolume = 1.0f;
}  // namespace

Ref<AudioListener> AudioListener::current() { return active; }

float AudioListener::volume() { return masterVolume; }

void AudioListener::setVolume(float volume) { masterVolume = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f; }

void AudioListener::onEnable() { active = Ref<AudioListener>(*this); }

void AudioListener::onDisable() {
    // A listener disabled after a newer one took over must leave the newer one current.
    if (active.get() == this) active = nullptr;
}

}  // namespace engine
