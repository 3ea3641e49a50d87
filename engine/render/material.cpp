/*
 * Keeps a material's colours as a list of name and value pairs, searched from the front by exact
 * name.
 */
#include "engine/render/material.h"

namespace engine {

Material::Material(Shader shader, glm::vec4 color) : shader_(shader) { colors_.emplace_back(kColor, color); }

void Material::setColor(std::string_view name, const glm::vec4& color) {
    for (auto& [n, c] : colors_) {
        if (n == name) {
            c = color;
            return;
        }
    }
    // New names go at the end, so "_Color" from the constructor stays first, where mainColor()
    // reads it unsearched.
    colors_.emplace_back(std::string(name), color);
}

glm::vec4 Material::color(std::string_view name) const {
    for (const auto& [n, c] : colors_)
        if (n == name) return c;
    return glm::vec4(0.0f);
}

bool Material::hasColor(std::string_view name) const {
    for (const auto& [n, c] : colors_)
        if (n == name) return true;
    return false;
}

}  // namespace engine
