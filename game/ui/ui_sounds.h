#pragma once
// UiSounds: plays the interface's flat (2D) one-shot sounds from an object that stays active,
// so a click still sounds when the panel it came from closes at once (a source on an inactive
// object plays nothing). Panels and buttons find the nearest one above them.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

class AudioPool;

class UiSounds : public engine::Component {
public:
    UiSounds();
    ~UiSounds() override;

    // Plays `clip` once at full volume; nothing without a clip.
    void Play(const engine::AudioClipPtr& clip);

    // The UiSounds on `object` or its nearest ancestor that has one, playing `clip`; nothing
    // when there is none.
    static void PlayNear(const engine::SceneObject& object, const engine::AudioClipPtr& clip);

protected:
    void onCreate() override;

private:
    std::unique_ptr<AudioPool> pool_;
};
