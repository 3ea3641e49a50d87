#pragma once
// MusicManager: starts the level's background music on its first frame, once, from its own
// scene object through an audio pool of its own. The music is positional: full volume up to
// kMinDistance from the object, quieter as minDistance / distance farther out, and no quieter
// past kMaxDistance. Nothing repeats the clip when it ends, and nothing stops it before the
// scene unloads.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "game/toolkit/audio_pool.h"

class MusicManager : public engine::Component {
public:
    static constexpr float kMinDistance = 5.0f;
    static constexpr float kMaxDistance = 10.0f;
    static constexpr float kSpatialBlend = 1.0f;  // fully positional
    static constexpr float kVolume = 0.4f;
    static constexpr float kPitch = 1.0f;

    engine::AudioClipPtr bgMusic;  // authored with the scene; without one the level is silent
    std::unique_ptr<AudioPool> audioPool;  // made on the first frame

protected:
    void onStart() override;
};
