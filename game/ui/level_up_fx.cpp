#include "game/ui/level_up_fx.h"

#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"
#include "game/squad/squad.h"

void LevelUpFX::onStart() {
    // The member's notice holds the handler only while this effect exists.
    if (Squad* member = object().getComponentInParent<Squad>()) member->onlevelUp.add<&LevelUpFX::onlevelUp>(this);
    particleSystem_ = object().getComponent<engine::ParticleSystem>();
}

void LevelUpFX::onlevelUp() {
    if (particleSystem_) particleSystem_->emit(burst);
}
