#pragma once
// UI draw list: everything the enabled canvases show this frame, as textured quads in screen
// pixels (origin bottom-left, y up), back to front. The renderer draws it as is, over the 3D
// scene in list order: two triangles per quad, colours with straight (not premultiplied)
// alpha, blended source-alpha over one-minus-source-alpha, no depth test.
//
// Each quad's four vertices come bottom-left, bottom-right, top-right, top-left. Texture
// coordinates put (0, 0) at the top-left of the picture (its first row) and (1, 1) at the
// bottom-right, for sprites and the font atlas alike, so a picture uploaded first row first
// samples the right way up. Batches group consecutive quads of one texture:
//   - font set:     the quad samples the font's atlas; the atlas byte is coverage (alpha)
//   - sprite named: the quad samples that picture, tinted by the vertex colour
//   - neither:      a plain quad of the vertex colour
// A batch's sprite name points into the element that drew it: read it before the scene
// changes again (build and draw in the same render step).

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Font;

struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
};

struct UiBatch {
    std::string_view sprite;
    const Font* font = nullptr;
    std::uint32_t firstQuad = 0;
    std::uint32_t quadCount = 0;
};

class UiDrawList {
public:
    // Rebuilds the list from every enabled root canvas, keeping its storage, so a steady UI
    // allocates nothing per frame.
    void build();
    void clear();

    // A quad from `min` to `max` with texture coordinates from `uvMin` (top-left) to `uvMax`.
    void addQuad(std::string_view sprite, const Font* font, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin,
                 glm::vec2 uvMax, glm::vec4 color);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }
    std::size_t quadCount() const { return vertices_.size() / 4; }

private:
    std::vector<UiVertex> vertices_;
    std::vector<UiBatch> batches_;
};

}  // namespace engine
