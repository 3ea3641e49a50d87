/*
 * Builds the audio pool, then plays the background music through it.
 */
#include "game/core/music_manager.h"

void MusicManager::onStart() {
    audioPool = std::make_unique<AudioPool>(*this, kMinDistance, kMaxDistance, kSpatialBlend);
    audioPool->PlaySound(bgMusic, kVolume, kPitch);
}
