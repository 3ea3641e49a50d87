#pragma once
// Extensions: small static helpers that read naturally with the value first, e.g.
//     Extensions::Play(reachSound, *audioPool, 1.0f, 1.0f);

#include "engine/audio/audio_clip.h"

class AudioPool;

class Extensions {
public:
    Extensions() = delete;

    // Plays `clip` through `audioPool` (see AudioPool::PlaySound).
    static void Play(const engine::AudioClipPtr& clip, AudioPool& audioPool, float volume, float pitch);
};
