#pragma once
// Material: which shader draws a surface and its named colours. The shaders read "_Color"
// (RGBA, linear; alpha matters to the blended shader); other names are kept for the game to
// read back. The colour travels with each drawn instance, so objects whose materials differ
// only in colour (a dead enemy greyed beside its pack) still share one draw.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

enum class Shader : unsigned char {
    Lit,     // opaque, lit by the directional light
    Ground,  // opaque and lit, with darker grid lines every 2 world units
    Unlit,   // flat colour, alpha-blended over the opaque scene (warning rings, glows)
};

class Material {
public:
    static constexpr std::string_view kColor = "_Color";

    explicit Material(Shader shader = Shader::Lit, glm::vec4 color = glm::vec4(1.0f));
    static std::shared_ptr<Material> create(Shader shader, glm::vec4 color) {
        return std::make_shared<Material>(shader, color);
    }

    Shader shader() const { return shader_; }

    void setColor(std::string_view name, const glm::vec4& color);
    // A colour never set reads as transparent black.
    glm::vec4 color(std::string_view name) const;
    bool hasColor(std::string_view name) const;
    // "_Color", read without a name lookup.
    const glm::vec4& mainColor() const { return colors_.front().second; }

private:
    Shader shader_;
    std::vector<std::pair<std::string, glm::vec4>> colors_;  // "_Color" first, always
};

}  // namespace engine
