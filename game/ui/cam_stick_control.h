#pragma once
// CamStickControl: the camera rig of the game scene, a stick object carrying the camera as a
// child. Once per frame, after every other frame step, the stick glides toward AimPos and
// AimRot and the camera's offset under it glides toward AimGap, each closing a share
// dt x rate of what remains (all of it once that reaches 1). A camera shake from the event hub
// jitters the whole rig inside a small sphere for magnitude x 0.1 s of game time, redrawn each
// frame and kept out of the smoothing.
//
// The targets are static so any code can steer the rig without holding it: the squad writes
// AimPos after each move. They are not reset by a scene load.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

class CamStickControl : public engine::Component {
public:
    inline static float LerpPosSpeed = 5.0f;
    inline static float LerpRotSpeed = 5.0f;
    inline static float LerpGapSpeed = 1.0f;
    inline static glm::vec3 AimPos{0.0f};
    inline static glm::quat AimRot{1.0f, 0.0f, 0.0f, 0.0f};
    inline static glm::vec3 AimGap{0.0f};
    // The rig's camera, for code that projects through it; absent when the rig has none.
    inline static engine::Ref<engine::Camera> Cam;
    // The player's screen-shake setting: off, a shake runs its time with the rig held still.
    inline static bool shakeEnabled = true;

    engine::Transform* stickT = nullptr;
    engine::Ref<engine::SceneObject> camT;  // the camera's object, whose local position moves
    glm::vec3 movePos{0.0f};
    glm::vec3 moveGap{0.0f};
    glm::vec3 shakeVector{0.0f};
    glm::quat moveRot{1.0f, 0.0f, 0.0f, 0.0f};

    // The event hub's onCameraShake: restarts the shake for magnitude x 0.1 s (nothing or less
    // ends it).
    void onCameraShake(float magnitude);

protected:
    void onCreate() override;
    void onLateUpdate() override;
    void onDestroy() override;

private:
    inline static float shakeDuration = 0.0f;
    inline static float shakeAmount = 0.1f;
};
