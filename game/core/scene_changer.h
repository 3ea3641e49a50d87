#pragma once
// Switches scenes through the transition scene, from a routine on an object that survives
// every load, so the change goes on while the caller's scene is replaced.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/core/scene_index.h"

class SceneChanger : public engine::Component {
public:
    // Empty until the first change.
    inline static engine::Ref<SceneChanger> instance;

    // Returns at once; the caller's scene keeps running until the loads replace it.
    static void ChangeScene(SceneIndex sceneIndex);

private:
    engine::Routine ChangeSceneCR(SceneIndex sceneIndex);
};
