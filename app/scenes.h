#pragma once
// The three authored scenes of the game, registered in the engine's scene list by their
// SceneIndex places.

namespace engine {
class SceneManager;
}

void registerScenes(engine::SceneManager& scenes);
