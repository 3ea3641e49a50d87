#pragma once
// The pieces the program's screens are built of in code: a rectangle placed on its parent, one
// that fills it, an image, a label. Every canvas of the game (joystick, HUD, pause menu, health
// bars) is put together from these, so a screen reads as the layout it is.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/text_layout.h"

namespace engine {
class Image;
class Label;
class RectTransform;
class SceneObject;
}  // namespace engine

namespace ui {

// Where a rectangle sits: a point anchor on its parent, its pivot, its offset and its size, in
// reference units (1080x1920 portrait).
struct Place {
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};
};

engine::RectTransform& rect(engine::SceneObject& o, const Place& p);
// A child of `parent` placed at `p`.
engine::SceneObject& element(engine::SceneObject& parent, std::string name, const Place& p);
// A child spanning its parent, less `inset` units on every side.
engine::SceneObject& filling(engine::SceneObject& parent, std::string name, float inset = 0.0f);
// An image that only shows (presses go through it), or one that takes them.
engine::Image& image(engine::SceneObject& o, glm::vec4 color, std::string sprite = {}, bool takesPresses = false);
engine::Label& label(engine::SceneObject& o, float fontSize, glm::vec4 color,
                     engine::HorizontalAlign horizontal = engine::HorizontalAlign::Center,
                     engine::VerticalAlign vertical = engine::VerticalAlign::Middle);

}  // namespace ui
