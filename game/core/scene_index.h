#pragma once

// The scenes by their place in the scene list.
enum class SceneIndex : int { Intro = 0, Transition = 1, Game = 2 };
