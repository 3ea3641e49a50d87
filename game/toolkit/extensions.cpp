/*
 * Forwards the clip to the pool's single-clip PlaySound, adding no checks.
 */
#include "game/toolkit/extensions.h"

#include "game/toolkit/audio_pool.h"

void Extensions::Play(const engine::AudioClipPtr& clip, AudioPool& audioPool, float volume, float pitch) {
    audioPool.PlaySound(clip, volume, pitch);
}
