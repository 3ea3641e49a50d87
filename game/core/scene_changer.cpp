/*
 * Loads the transition scene and then the requested one, waiting for each load to finish, in a
 * routine on an object kept across loads.
 */
#include "game/core/scene_changer.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

void SceneChanger::ChangeScene(SceneIndex sceneIndex) {
    // The object is made on the first change and reused by later ones.
    if (!instance) {
        engine::SceneObject& o = engine::SceneObject::create("SceneChanger");
        instance = o.addComponent<SceneChanger>();
        o.keepAcrossLoads();
    }
    // Started on the kept object, not the caller's, whose scene is about to be replaced.
    instance->startRoutine(instance->ChangeSceneCR(sceneIndex));
}

engine::Routine SceneChanger::ChangeSceneCR(SceneIndex sceneIndex) {
    engine::SceneManager& scenes = engine::Engine::get().scenes();
    co_await engine::Wait::endOfFrame();
    auto transitionOp = scenes.loadAsync(static_cast<int>(SceneIndex::Transition));
    while (!transitionOp->done()) co_await engine::Wait::nextFrame();
    // Lets the transition scene be drawn at least once.
    co_await engine::Wait::endOfFrame();
    auto sceneOp = scenes.loadAsync(static_cast<int>(sceneIndex));
    while (!sceneOp->done()) co_await engine::Wait::nextFrame();
}
