#pragma once
// The program's scenes: the game's (intro, transition, game) by their SceneIndex, and debug
// scenes that `--scene NAME` starts in instead of the intro.

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class ClipLibrary;
class SceneManager;
}  // namespace engine

// Adds every scene to the list, and reads every data catalogue they are built from out of the
// resource root: a broken data file throws its AssetError here. Builders look their sounds up
// in `clips`, which must outlive the scene manager's use of them.
void registerScenes(engine::SceneManager& scenes, const engine::ClipLibrary& clips);

// The index of the debug scene called `name`, if there is one.
std::optional<int> debugSceneIndex(std::string_view name);
// Their names, for messages: "joystick".
std::string debugSceneNames();
