#pragma once
// AudioPool: lets a component play overlapping one-shot sounds from its own scene object
// without managing audio sources. The pool adds sources to the owner's object as demand
// requires, reuses finished ones oldest-idle first, and never removes any, so rapid fire
// settles at as many sources as were ever busy at once and then makes none.
//
// A source is taken back by a NimboEngine::Delay of clip length ÷ pitch, counted in scaled
// game time like every toolkit effect; a source whose pitch reads back as 0 is never taken
// back. Every source lives as long as the owner's object. A pool (or owner) destroyed while
// returns are pending drops those returns.

#include <memory>
#include <span>

#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"
#include "engine/core/ring_queue.h"

namespace engine {
class AudioSource;
class Component;
class SceneObject;
}  // namespace engine

class AudioPool {
public:
    using Clip = engine::AudioClipPtr;
    using SourceList = engine::RingQueue<engine::Ref<engine::AudioSource>>;

    // Makes no source yet. The distances and blend are given to each source as it is made.
    AudioPool(engine::Component& owner, float minDistance, float maxDistance, float spatialBlend);
    AudioPool(const AudioPool&) = delete;
    AudioPool& operator=(const AudioPool&) = delete;

    // Plays `clip` once. Without a clip, or once the owner's object is gone, nothing plays.
    void PlaySound(const Clip& clip, float volume, float pitch);
    // Plays one of `clips`, picked uniformly; an empty list plays nothing.
    void PlaySound(std::span<const Clip> clips, float volume, float pitch);

    // Idle sources, in the order they became idle.
    const SourceList& avaliableList() const { return idle_->sources; }
    float minDistance() const { return minDistance_; }
    float maxDistance() const { return maxDistance_; }
    float spatialBlend() const { return spatialBlend_; }
    const engine::Ref<engine::SceneObject>& ownerObject() const { return ownerObject_; }

private:
    // Shared with the pending returns, which hold it weakly: a return that outlives its pool
    // finds it gone instead of writing into freed memory.
    struct Idle {
        SourceList sources;
    };

    std::shared_ptr<Idle> idle_;
    float minDistance_;
    float maxDistance_;
    float spatialBlend_;
    engine::Ref<engine::SceneObject> ownerObject_;
};
