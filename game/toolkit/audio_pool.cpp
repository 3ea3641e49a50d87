/*
 * Plays sounds for one object through audio sources that are reused: a sound takes an idle source
 * or adds a new one to the owner, and a timer hands it back once the clip should have ended.
 */
#include "game/toolkit/audio_pool.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/toolkit/nimbo_engine.h"

AudioPool::AudioPool(engine::Component& owner, float minDistance, float maxDistance, float spatialBlend)
    : idle_(std::make_shared<Idle>()),
      minDistance_(minDistance),
      maxDistance_(maxDistance),
      spatialBlend_(spatialBlend),
      ownerObject_(owner.object()) {}

void AudioPool::PlaySound(const Clip& clip, float volume, float pitch) {
    engine::SceneObject* owner = ownerObject_.get();
    if (!clip || !owner) return;

    engine::AudioSource* source = nullptr;
    SourceList& idle = idle_->sources;
    if (!idle.empty()) {
        // Sources go only with the owner's object, which is alive here.
        source = idle.front().get();
        idle.pop_front();
    } else {
        // Reached only when no source is idle, so their number grows with overlapping sounds, not
        // with every shot.
        source = &owner->addComponent<engine::AudioSource>();
        source->setMinDistance(minDistance_);
        source->setMaxDistance(maxDistance_);
        source->setSpatialBlend(spatialBlend_);
    }
    source->setVolume(volume);
    source->setClip(clip);
    source->setPitch(pitch);
    source->play();

    // A higher pitch plays faster: a clip of length 3 at pitch 1.5 is over after 2.
    const float busyFor = static_cast<float>(clip->length()) / source->pitch();
    // Both captures are weak, so a timer that outlasts the pool or the source does nothing.
    NimboEngine::Delay(busyFor, [pool = std::weak_ptr<Idle>(idle_), back = engine::Ref<engine::AudioSource>(*source)] {
        const std::shared_ptr<Idle> alive = pool.lock();
        if (alive && back) alive->sources.push_back(back);
    });
}

void AudioPool::PlaySound(std::span<const Clip> clips, float volume, float pitch) {
    if (clips.empty()) return;
    const int index = engine::Engine::get().random().range(0, static_cast<int>(clips.size()));
    PlaySound(clips[static_cast<std::size_t>(index)], volume, pitch);
}
