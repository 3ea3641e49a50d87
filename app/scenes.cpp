#include "app/scenes.h"

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/intro_scene_manager.h"
#include "game/core/scene_index.h"

namespace {

void buildIntro(engine::Scene& scene) { scene.create("IntroSceneManager").addComponent<IntroSceneManager>(); }

// Shown while the next scene loads; no game code runs in it.
void buildTransition(engine::Scene& scene) { scene.create("TransitionScreen"); }

void buildGame(engine::Scene& scene) {
    scene.create("EventManager").addComponent<EventManager>();
    scene.create("GameManager").addComponent<GameManager>();
}

}  // namespace

void registerScenes(engine::SceneManager& scenes) {
    scenes.add(static_cast<int>(SceneIndex::Intro), "Intro", buildIntro);
    scenes.add(static_cast<int>(SceneIndex::Transition), "Transition", buildTransition);
    scenes.add(static_cast<int>(SceneIndex::Game), "Game", buildGame);
}
