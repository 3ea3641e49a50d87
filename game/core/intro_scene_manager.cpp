/*
 * Waits for the end of the first frame, then asks SceneChanger for the game scene.
 */
#include "game/core/intro_scene_manager.h"

#include "game/core/scene_changer.h"

void IntroSceneManager::onStart() { startRoutine(StartCR()); }

engine::Routine IntroSceneManager::StartCR() {
    co_await engine::Wait::endOfFrame();
    SceneChanger::ChangeScene(SceneIndex::Game);
}
