#pragma once
// AudioListener: the ears of the scene, usually on the camera. Positional sources are heard
// from its position and facing (+Z forward, +Y up, +X to the right). The most recently
// enabled listener is the one that hears; with none, the ears sit at the origin facing +Z.
// The master volume scales everything heard, whichever listener hears it (the player's sound
// setting), and outlives scenes.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class AudioListener final : public Component {
public:
    static Ref<AudioListener> current();

    // 0..1; out-of-range values are clamped (not a number counts as 0). Starts at 1.
    static float volume();
    static void setVolume(float volume);

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
