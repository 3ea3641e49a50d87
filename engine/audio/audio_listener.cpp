#include "engine/audio/audio_listener.h"

namespace engine {

namespace {
Ref<AudioListener> active;
}

Ref<AudioListener> AudioListener::current() { return active; }

void AudioListener::onEnable() { active = Ref<AudioListener>(*this); }

void AudioListener::onDisable() {
    if (active.get() == this) active = nullptr;
}

}  // namespace engine
