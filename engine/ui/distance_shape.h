#pragma once
// Signed distances to flat shapes: negative inside, positive outside, zero on the edge, in the
// units of the point given. The built-in sprites are drawn from them, so a picture is a few
// lines of solid shapes joined and cut, and its edge is smooth at any mask size: a pixel's
// coverage is how far the edge lies past its centre.

#include <span>

#include <glm/vec2.hpp>

namespace engine::shape {

float circle(glm::vec2 p, glm::vec2 centre, float radius);
// A rectangle of half-size `half`, its corners rounded by `round` (within the half-size).
float box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float round = 0.0f);
// A line from `a` to `b`, thickened by `radius` on every side, so its ends are round.
float capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius);
// Any simple polygon, its corners in either winding.
float polygon(glm::vec2 p, std::span<const glm::vec2> corners);
// The band of width 2 * `halfWidth` along the circle of `radius` about `centre`.
float ring(glm::vec2 p, glm::vec2 centre, float radius, float halfWidth);

// `p` turned by `radians` about `pivot` the other way, so a shape tested at the result shows
// turned by `radians` (counter-clockwise, y up).
glm::vec2 turned(glm::vec2 p, float radians, glm::vec2 pivot = glm::vec2(0.0f));

inline float unite(float a, float b) { return a < b ? a : b; }
inline float intersect(float a, float b) { return a > b ? a : b; }
inline float cut(float from, float away) { return intersect(from, -away); }

}  // namespace engine::shape
