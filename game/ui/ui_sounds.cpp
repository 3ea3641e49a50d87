/*
 * Plays interface clips through one pool, made at creation and owned by the component.
 */
#include "game/ui/ui_sounds.h"

#include "engine/core/scene_object.h"
#include "game/toolkit/audio_pool.h"
#include "game/toolkit/extensions.h"

// Defined here because unique_ptr needs the complete AudioPool type to destroy it.
UiSounds::UiSounds() = default;
UiSounds::~UiSounds() = default;

void UiSounds::onCreate() { pool_ = std::make_unique<AudioPool>(*this, 1.0f, 500.0f, 0.0f); }

void UiSounds::Play(const engine::AudioClipPtr& clip) {
    if (pool_) Extensions::Play(clip, *pool_, 1.0f, 1.0f);
}

void UiSounds::PlayNear(const engine::SceneObject& object, const engine::AudioClipPtr& clip) {
    if (UiSounds* sounds = object.getComponentInParent<UiSounds>()) sounds->Play(clip);
}
