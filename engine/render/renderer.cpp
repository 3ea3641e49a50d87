/*
 * Draws one frame of the render world with OpenGL: the scene as the main camera sees it, then the
 * UI over it. Renderer::render clears and hands over to drawScene, which has SceneDrawList flatten
 * the world into CPU arrays, uploads these into streaming buffers and draws ranges of them, opaque
 * surfaces first and blended ones after. Renderer::Gl owns the GL objects and caches meshes, font
 * atlases and sprite masks the first time they are needed. A GL context must be current when the
 * renderer is made, used and destroyed.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/gl_program.h"
#include "engine/render/render_world.h"
#include "engine/render/scene_draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/sprite_mask.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

namespace {

// Locations 0 and 1 step per vertex and come from the mesh's own buffer; 2 to 6 step per instance
// and are aimed by pointInstances. A matrix is passed as four vec4 columns, so the numbers here
// must agree with gpuMesh and pointInstances.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The cofactor matrix keeps normals square to their faces under uneven scale (rig parts).
    mat3 m = mat3(model);
    vNormal = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal;
    vWorld = world.xyz;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// One source serves three programs, chosen by the defines given in Renderer::Gl. Unlit keeps the
// colour's alpha for blending, while the other two write alpha 1. On the ground, world x = 2 gives
// cell 1.0 and distance 0, a line; x = 3 gives cell 1.5 and distance 0.5, the middle between
// lines. Dividing by fwidth turns that distance into pixels, and the 1e-4 floor keeps the divisor
// from being zero.
const char* const kMeshFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
#ifdef UNLIT
    fragColor = vColor;
#else
    vec3 base = vColor.rgb;
#ifdef GROUND
    // Lines on every second world unit, about a pixel and a half wide at any distance.
    vec2 cell = vWorld.xz * 0.5;
    vec2 dist = abs(fract(cell + 0.5) - 0.5) / max(fwidth(cell), vec2(1e-4));
    float line = 1.0 - clamp(min(dist.x, dist.y) - 0.75, 0.0, 1.0);
    base = mix(base, base * 0.7, line);
#endif
    float diffuse = max(dot(normalize(vNormal), uToLight), 0.0);
    fragColor = vec4(base * (uAmbient + uLightColor * diffuse), 1.0);
#endif
}
)";

// Soft discs on quads spanned by two world axes: flat on the ground for shadows, facing the
// camera for particles.
const char* const kDiscVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uAxisX;
uniform vec3 uAxisY;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 p = aCentreSize.xyz + (uAxisX * aCorner.x + uAxisY * aCorner.y) * aCentreSize.w;
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// The quad runs from -1 to 1, so r is the distance from the centre as a share of the radius, and
// the quad's corners (r about 1.41) are discarded. Alpha is whole up to 0.35 and falls smoothly to
// nothing at 1; at 0.675, halfway, it is half.
const char* const kDiscFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    if (r >= 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.35, 1.0, r)));
}
)";

// Ribbon points arrive already in world space, so there is no model matrix. The three inputs are
// 3, 4 and 1 floats in that order, as the ribbon vertex array in Gl() lays them out.
const char* const kRibbonVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aEdge;
uniform mat4 uViewProjection;
out vec4 vColor;
out float vEdge;
void main() {
    vColor = aColor;
    vEdge = aEdge;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Alpha falls with the square of the edge value: whole at 0, three quarters at 0.5 and nothing at
// 1 or -1, which softens both sides of the strip.
const char* const kRibbonFragment = R"(
in vec4 vColor;
in float vEdge;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - vEdge * vEdge));
}
)";

// The UI: quads in screen pixels, stretched over the framebuffer from the size the canvases
// laid out for. Glyph and built-in sprite quads take their alpha from a coverage byte.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// With uCoverage at 0 the sampled texture has no say, so whatever is still bound from an earlier
// batch does no harm. The sampler relies on a uniform's initial value of 0, which is the texture
// unit drawUi makes active.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
uniform int uCoverage;
out vec4 fragColor;
void main() {
    float a = uCoverage != 0 ? texture(uAtlas, vUv).r : 1.0;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// The stride from one instance to the next. pointInstances reads 16 floats of matrix and then 4 of
// colour from each, so the draw list's layout has to start with these 20.
constexpr GLsizei kInstanceBytes = SceneDrawList::kInstanceFloats * sizeof(float);

// Bare handles that free nothing themselves, so copies are cheap. The entries in Gl::meshes are
// the ones deleted, in ~Gl.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
};

// Grows a GL buffer to hold `bytes` and fills it; orphaning the old storage first lets the
// driver keep drawing from last frame's copy instead of waiting for it.
void upload(GLenum target, GLuint buffer, GLsizeiptr& capacity, const void* data, GLsizeiptr bytes) {
    // Binding an element buffer is recorded in the bound vertex array, so callers uploading
    // indices must bind the right vertex array first.
    glBindBuffer(target, buffer);
    // Doubling keeps a slowly growing scene from changing size each frame: with 1000 bytes held, a
    // need of 1200 gives 2000, and a need of 5000 gives 5000. Capacity never shrinks.
    if (bytes > capacity) capacity = std::max<GLsizeiptr>(bytes, capacity * 2);
    glBufferData(target, capacity, nullptr, GL_STREAM_DRAW);
    // An empty list still gets fresh storage but copies nothing, so its data pointer is not used.
    if (bytes > 0) glBufferSubData(target, 0, bytes, data);
}

// Locations belong to one linked program, so each mesh program has its own set, looked up once
// instead of per frame.
struct Uniforms {
    GLint viewProjection, toLight, lightColor, ambient;
    explicit Uniforms(const GlProgram& p)
        : viewProjection(p.uniform("uViewProjection")),
          toLight(p.uniform("uToLight")),
          lightColor(p.uniform("uLightColor")),
          ambient(p.uniform("uAmbient")) {}
};

}  // namespace

// Members are initialised in the order they are declared: each program must stay above the uniform
// locations read from it, and all of them are ready before the constructor body runs.
struct Renderer::Gl {
    GlProgram lit{"Lit", kMeshVertex, kMeshFragment};
    GlProgram ground{"Ground", kMeshVertex, kMeshFragment, "#define GROUND\n"};
    GlProgram unlit{"Unlit", kMeshVertex, kMeshFragment, "#define UNLIT\n"};
    GlProgram disc{"Disc", kDiscVertex, kDiscFragment};
    GlProgram ribbon{"Ribbon", kRibbonVertex, kRibbonFragment};
    Uniforms litU{lit}, groundU{ground}, unlitU{unlit};
    GLint discViewProjection = disc.uniform("uViewProjection");
    GLint discAxisX = disc.uniform("uAxisX");
    GLint discAxisY = disc.uniform("uAxisY");
    GLint ribbonViewProjection = ribbon.uniform("uViewProjection");
    GlProgram ui{"Ui", kUiVertex, kUiFragment};
    GLint uiScreen = ui.uniform("uScreen");
    GLint uiCoverage = ui.uniform("uCoverage");

    // Rebuilt by each drawScene. The ranges it gives out are counted in instances or discs, not
    // floats or bytes; pointInstances and pointDiscs turn them into byte offsets.
    SceneDrawList scene;
    // Per world batch (batches are only ever appended): its GPU mesh (a copy of the handles:
    // `meshes` may grow).
    std::vector<GpuMesh> batchMesh;
    // Searched by mesh, so two batches that share a mesh but differ in shader share one entry
    // here.
    std::vector<std::pair<meshes::MeshPtr, GpuMesh>> meshes;

    GLuint instanceVbo = 0;
    // Bytes allocated, not bytes in use; upload() keeps this and the other capacities up to date.
    GLsizeiptr instanceCapacity = 0;

    GLuint discVao = 0, cornerVbo = 0, discVbo = 0;
    GLsizeiptr discCapacity = 0;

    GLuint ribbonVao = 0, ribbonVbo = 0, ribbonEbo = 0;
    GLsizeiptr ribbonCapacity = 0, ribbonIndexCapacity = 0;

    UiDrawList uiList;
    GLuint uiVao = 0, uiVbo = 0, uiEbo = 0;
    GLsizeiptr uiCapacity = 0;
    std::size_t uiQuadIndices = 0;  // quads the index buffer covers
    struct Atlas {
        const Font* font;
        const std::uint8_t* pixels;  // tells a font freed and another made at its address apart
        GLuint texture;
    };
    std::vector<Atlas> atlases;
    // Keyed by the mask's address, so a mask has to stay where it is, unchanged, for as long as
    // this cache lives.
    std::vector<std::pair<const SpriteMask*, GLuint>> sprites;

    // Ribbon and UI vertices are read from the start of their buffers, so their layouts are fixed
    // here once. Instance and disc attributes start at a different offset for each draw and get
    // their pointers just before it.
    Gl() {
        glGenBuffers(1, &instanceVbo);

        // The corners go round the square, so a four-vertex triangle fan makes the two triangles
        // 0, 1, 2 and 0, 2, 3 without an index buffer.
        const float corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
        glGenVertexArrays(1, &discVao);
        glBindVertexArray(discVao);
        glGenBuffers(1, &cornerVbo);
        glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glGenBuffers(1, &discVbo);
        glBindBuffer(GL_ARRAY_BUFFER, discVbo);
        for (GLuint a = 1; a <= 2; ++a) {
            glEnableVertexAttribArray(a);
            // A divisor of 1 moves on once per disc, so the four corners of a quad share one
            // centre, size and colour.
            glVertexAttribDivisor(a, 1);
        }

        glGenVertexArrays(1, &ribbonVao);
        glBindVertexArray(ribbonVao);
        glGenBuffers(1, &ribbonVbo);
        glGenBuffers(1, &ribbonEbo);
        glBindBuffer(GL_ARRAY_BUFFER, ribbonVbo);
        // The vertex array remembers this element buffer, so draws need not bind it again. The
        // array buffer is remembered differently: each glVertexAttribPointer call captures the one
        // bound at that moment, so it must be bound before them.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ribbonEbo);
        constexpr GLsizei stride = SceneDrawList::kRibbonFloats * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        // Offsets count the floats before the field: colour follows 3 floats of position, at byte
        // 12, and the edge value follows 7, at byte 28.
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));

        glGenVertexArrays(1, &uiVao);
        glBindVertexArray(uiVao);
        glGenBuffers(1, &uiVbo);
        glGenBuffers(1, &uiEbo);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));
        // With nothing bound, a later element buffer bind cannot alter the UI's vertex array.
        glBindVertexArray(0);
    }

    ~Gl() {
        // batchMesh holds copies of these same handles, so walking this list alone frees each mesh
        // once.
        for (auto& [mesh, gpu] : meshes) {
            glDeleteVertexArrays(1, &gpu.vao);
            glDeleteBuffers(1, &gpu.vbo);
            glDeleteBuffers(1, &gpu.ebo);
        }
        for (const Atlas& a : atlases) glDeleteTextures(1, &a.texture);
        for (const auto& [mask, texture] : sprites) glDeleteTextures(1, &texture);
        const GLuint buffers[] = {instanceVbo, cornerVbo, discVbo, ribbonVbo, ribbonEbo, uiVbo, uiEbo};
        glDeleteBuffers(7, buffers);
        const GLuint arrays[] = {discVao, ribbonVao, uiVao};
        glDeleteVertexArrays(3, arrays);
    }

    // The font's atlas as a one-channel texture, uploaded the first time it is drawn.
    GLuint atlasTexture(const Font& font) {
        Atlas* slot = nullptr;
        for (Atlas& a : atlases) {
            if (a.font != &font) continue;
            if (a.pixels == font.atlas().data()) return a.texture;
            slot = &a;  // that font is gone and a new one has its address: replace its atlas
        }
        // A new entry is needed only if the font's address is unknown; otherwise the old texture
        // name is filled again. The pointer is taken after push_back, which may move the vector's
        // elements.
        if (!slot) {
            atlases.push_back({&font, nullptr, 0});
            slot = &atlases.back();
            glGenTextures(1, &slot->texture);
        }
        // Remembering the pixel pointer is what lets the next lookup return early instead of
        // uploading again.
        slot->pixels = font.atlas().data();
        uploadCoverage(slot->texture, font.atlasSize(), font.atlas().data());
        return slot->texture;
    }

    // A built-in sprite's mask as a one-channel texture, uploaded the first time it is drawn.
    GLuint spriteTexture(const SpriteMask& mask) {
        for (const auto& [m, texture] : sprites)
            if (m == &mask) return texture;
        GLuint texture = 0;
        glGenTextures(1, &texture);
        uploadCoverage(texture, glm::ivec2(mask.size), mask.coverage.data());
        sprites.emplace_back(&mask, texture);
        return texture;
    }

    // Leaves the texture bound to the active unit. It can be called again for a texture that
    // already has a picture, even of another size, since glTexImage2D replaces the storage.
    static void uploadCoverage(GLuint texture, glm::ivec2 size, const std::uint8_t* pixels) {
        glBindTexture(GL_TEXTURE_2D, texture);
        // Rows are packed bytes. Under GL's default alignment of 4, a mask 5 wide would be read as
        // if each row took 8 bytes, and the picture would come out slanted.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // First row first: the draw list's (0, 0) is the picture's top-left.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size.x, size.y, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        // The default minifying filter expects mipmaps; with none uploaded the texture would be
        // incomplete and could not be sampled properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps linear filtering at the border from mixing in texels of the opposite
        // side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // Rebuilds the UI list, uploads its vertices and draws the batches in list order, so later
    // ones cover earlier ones. It sets the depth, culling and blending state it needs, because it
    // also runs when no camera has drawn a scene.
    void drawUi(Stats& stats) {
        uiList.build();
        const std::size_t quads = uiList.quadCount();
        if (quads == 0) return;
        // Must come before the index upload below, which writes to whichever element buffer the
        // bound vertex array holds.
        glBindVertexArray(uiVao);
        upload(GL_ARRAY_BUFFER, uiVbo, uiCapacity, uiList.vertices().data(),
               static_cast<GLsizeiptr>(uiList.vertices().size() * sizeof(UiVertex)));
        // Coverage at least doubles when it grows: 10 quads covered and 12 wanted gives 20, so a
        // few more quads next frame cost no rewrite.
        if (quads > uiQuadIndices) {
            // The same two triangles for every quad: written again only when there are more quads.
            uiQuadIndices = std::max(quads, uiQuadIndices * 2);
            std::vector<std::uint32_t> indices;
            indices.reserve(uiQuadIndices * 6);
            for (std::uint32_t q = 0; q < uiQuadIndices; ++q) {
                // Quad 2 starts at vertex 8 and gets the indices 8, 9, 10 and 8, 10, 11.
                const std::uint32_t v = q * 4;  // bottom-left, bottom-right, top-right, top-left
                indices.insert(indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
            }
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                         indices.data(), GL_STATIC_DRAW);
        }
        // The UI lies over the scene whatever depth is stored there.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(ui.id());
        const glm::vec2 screen = Canvas::screenSize();
        // The shader maps 0 to -1 and the full size to 1, whatever the framebuffer measures: with
        // a width of 540, x = 135 lands at -0.5.
        glUniform2f(uiScreen, screen.x, screen.y);
        glActiveTexture(GL_TEXTURE0);
        for (const UiBatch& b : uiList.batches()) {
            // Glyphs and built-in sprites are coverage masks; other sprites have no pictures
            // to sample yet and show as quads of their colour.
            const SpriteMask* mask = b.font ? nullptr : builtInSprite(b.sprite);
            glUniform1i(uiCoverage, b.font || mask ? 1 : 0);
            if (b.font) glBindTexture(GL_TEXTURE_2D, atlasTexture(*b.font));
            else if (mask) glBindTexture(GL_TEXTURE_2D, spriteTexture(*mask));
            // The last argument is a byte offset into the index buffer: a batch starting at quad 3
            // begins 3 * 6 * 4 = 72 bytes in.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::size_t>(b.firstQuad) * 6 * sizeof(std::uint32_t)));
            ++stats.drawCalls;
        }
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    // Returns the cached handles, or uploads the mesh on its first use. Vertices and indices go
    // into static buffers, so changes made to a mesh afterwards are not picked up.
    GpuMesh gpuMesh(const meshes::MeshPtr& mesh) {
        for (const auto& [m, gpu] : meshes)
            if (m == mesh) return gpu;
        GpuMesh gpu;
        glGenVertexArrays(1, &gpu.vao);
        glBindVertexArray(gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices().size() * sizeof(Vertex)),
                     mesh->vertices().data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glGenBuffers(1, &gpu.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(std::uint32_t)),
                     mesh->indices().data(), GL_STATIC_DRAW);
        // These are the per-instance inputs: four matrix columns and the colour. They are switched
        // on here but have no pointers yet, so pointInstances must run before the mesh is drawn.
        for (GLuint a = 2; a <= 6; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        gpu.indexCount = static_cast<GLsizei>(mesh->indices().size());
        meshes.emplace_back(mesh, gpu);
        return gpu;
    }

    // Points the bound mesh's per-instance attributes at instance `first` of the buffer.
    void pointInstances(std::size_t first) const {
        // The instanced draw call takes no first instance, so the start is moved by shifting the
        // attribute pointers instead. The mesh's vertex array must be bound by now, and the
        // instance buffer must be bound before the pointers that capture it.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const std::size_t base = first * kInstanceBytes;
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, kInstanceBytes,
                                  reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
        // The colour follows the matrix's 16 floats, 64 bytes into the instance.
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, kInstanceBytes, reinterpret_cast<void*>(base + 16 * sizeof(float)));
    }

    // Does for discs what pointInstances does for meshes, with discVao bound: centre and size take
    // the first 16 bytes, colour the next 16. This is how shadows and particles draw from
    // different parts of one buffer.
    void pointDiscs(std::size_t first) const {
        glBindBuffer(GL_ARRAY_BUFFER, discVbo);
        constexpr GLsizei stride = SceneDrawList::kDiscFloats * sizeof(float);
        const std::size_t base = first * stride;
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 4 * sizeof(float)));
    }
};

// The world is kept by reference and read in each render(), so it must outlive the last of those
// calls.
Renderer::Renderer(RenderWorld& world) : world_(world), gl_(std::make_unique<Gl>()) {}

// Defined here, where Gl is a complete type, because the owning pointer has to be able to delete
// it.
Renderer::~Renderer() = default;

// Clearing happens whether or not there is a camera; without one the background is opaque black
// and the UI is still drawn.
void Renderer::render() {
    stats_ = {};
    const glm::ivec2 size = world_.screenSize();
    glViewport(0, 0, size.x, size.y);
    const Camera* camera = world_.mainCamera();
    const glm::vec4 background = camera ? camera->backgroundColor : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    glClearColor(background.r, background.g, background.b, background.a);
    // glClear leaves depth alone while depth writes are masked, so they have to be on first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Neither the scene nor the UI is drawn then, and the statistics stay at the zeros set above.
    if (size.x <= 0 || size.y <= 0) return;  // a minimised window
    if (camera) drawScene(*camera);
    gl_->drawUi(stats_);
}

// Passes run in a fixed order: ground, lit meshes, shadows, unlit meshes, trails, particles. The
// blended passes write no depth, so among them the order alone decides what lies over what.
void Renderer::drawScene(const Camera& camera) {
    Gl& gl = *gl_;
    // The matrix applies right to left: world to view first, then projection.
    const glm::mat4 viewProjection = camera.projectionMatrix() * camera.viewMatrix();
    const glm::vec3 eye = camera.transform().position();
    const glm::quat eyeRotation = camera.transform().rotation();
    const DirectionalLight* light = world_.light();
    // The shader wants the direction towards the light, hence the minus sign, and does not
    // normalise it itself, hence the normalised fallback. A world without an enabled light gets
    // this fixed light and ambient rather than going dark.
    const glm::vec3 toLight = light ? -light->direction() : glm::normalize(glm::vec3(-0.3f, 1.0f, -0.45f));
    const glm::vec3 lightColor = light ? light->color * light->intensity : glm::vec3(0.9f);
    const glm::vec3 ambient = light ? light->ambient : glm::vec3(0.38f, 0.4f, 0.46f);

    // Everything in view into lists on the CPU, each uploaded once.
    SceneDrawList& scene = gl.scene;
    scene.build(world_, viewProjection, eye, Engine::get().time().time());
    stats_.culled = scene.culled();
    // Index b means the same batch in the world, in scene.batch(b) and in gl.batchMesh. The loop
    // below fills in what is new since last frame: with 3 known and 5 present it adds 3 and 4.
    const auto& batches = world_.batches();
    while (gl.batchMesh.size() < batches.size()) gl.batchMesh.push_back(gl.gpuMesh(batches[gl.batchMesh.size()]->mesh));
    upload(GL_ARRAY_BUFFER, gl.instanceVbo, gl.instanceCapacity, scene.instances().data(),
           static_cast<GLsizeiptr>(scene.instances().size() * sizeof(float)));

    // Uniform values are stored per program, so the camera and light are set again for each mesh
    // program used in the frame.
    auto useMeshProgram = [&](const GlProgram& p, const Uniforms& u) {
        glUseProgram(p.id());
        glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(u.toLight, 1, glm::value_ptr(toLight));
        glUniform3fv(u.lightColor, 1, glm::value_ptr(lightColor));
        glUniform3fv(u.ambient, 1, glm::value_ptr(ambient));
    };
    // Goes through all batches but draws those of one shader, passing over any with nothing in
    // view. The program is set at the first batch that draws, so a shader without visible
    // instances costs no GL calls.
    auto drawBatches = [&](Shader shader, const GlProgram& p, const Uniforms& u) {
        bool programSet = false;
        for (std::size_t b = 0; b < batches.size(); ++b) {
            const RenderWorld::Batch& batch = *batches[b];
            const auto [first, count] = scene.batch(b);
            if (batch.shader != shader || count == 0) continue;
            if (!programSet) useMeshProgram(p, u);
            programSet = true;
            const GpuMesh& mesh = gl.batchMesh[b];
            glBindVertexArray(mesh.vao);
            // Both branches draw the same instances from the same buffer; they differ in the
            // number of calls. Forty visible instances take one call here and forty below.
            if (instancing_) {
                gl.pointInstances(first);
                glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
                ++stats_.drawCalls;
            } else {
                for (std::size_t i = 0; i < count; ++i) {
                    gl.pointInstances(first + i);
                    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, 1);
                    ++stats_.drawCalls;
                }
            }
            // Counts mesh instances; discs and trails add to the draw calls but not to this.
            stats_.instances += static_cast<int>(count);
        }
    };

    // Opaque surfaces. Faces wind counter-clockwise about their outward normals in world
    // space; the view's mirror (the camera looks along +Z) shows them clockwise on screen.
    glEnable(GL_DEPTH_TEST);
    // A later surface at exactly the same depth fails the test, so the ground, drawn first, keeps
    // the pixel.
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    drawBatches(Shader::Ground, gl.ground, gl.groundU);
    drawBatches(Shader::Lit, gl.lit, gl.litU);

    // Everything after this blends over the opaque scene without hiding what is behind it.
    glEnable(GL_BLEND);
    // An alpha of 0.25 gives a quarter of the new colour and three quarters of what was there.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so opaque surfaces go on hiding blended ones behind them.
    glDepthMask(GL_FALSE);
    // Shadow quads wind about X cross Z, which points down, so culling would remove them when seen
    // from above.
    glDisable(GL_CULL_FACE);

    // Shadows and particles share one buffer: shadows first.
    upload(GL_ARRAY_BUFFER, gl.discVbo, gl.discCapacity, scene.discs().data(),
           static_cast<GLsizeiptr>(scene.discs().size() * sizeof(float)));

    // Draws one range of the disc buffer as quads spanned by the two given world axes; an empty
    // range costs no call.
    auto drawDiscs = [&](SceneDrawList::Range discs, const glm::vec3& axisX, const glm::vec3& axisY) {
        const auto [first, count] = discs;
        if (count == 0) return;
        glUseProgram(gl.disc.id());
        glUniformMatrix4fv(gl.discViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(gl.discAxisX, 1, glm::value_ptr(axisX));
        glUniform3fv(gl.discAxisY, 1, glm::value_ptr(axisY));
        glBindVertexArray(gl.discVao);
        gl.pointDiscs(first);
        glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(count));
        ++stats_.drawCalls;
    };
    // World X and Z lay the discs flat. Coming first among the blended passes, shadows stay
    // beneath whatever blends over them.
    drawDiscs(scene.shadows(), {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});

    drawBatches(Shader::Unlit, gl.unlit, gl.unlitU);

    // Trails: strips facing the camera.
    if (const std::vector<std::uint32_t>& ribbonIndices = scene.ribbonIndices(); !ribbonIndices.empty()) {
        // Bound before the uploads so that the index buffer is attached to this vertex array and
        // not to the last one drawn.
        glBindVertexArray(gl.ribbonVao);
        upload(GL_ARRAY_BUFFER, gl.ribbonVbo, gl.ribbonCapacity, scene.ribbonVertices().data(),
               static_cast<GLsizeiptr>(scene.ribbonVertices().size() * sizeof(float)));
        upload(GL_ELEMENT_ARRAY_BUFFER, gl.ribbonEbo, gl.ribbonIndexCapacity, ribbonIndices.data(),
               static_cast<GLsizeiptr>(ribbonIndices.size() * sizeof(std::uint32_t)));
        glUseProgram(gl.ribbon.id());
        glUniformMatrix4fv(gl.ribbonViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        // All trails share one index list and go out in a single call.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(ribbonIndices.size()), GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }

    // The camera's own right and up, turned into world space, make each quad parallel to the view
    // plane however the camera is rolled.
    drawDiscs(scene.particles(), eyeRotation * glm::vec3(1.0f, 0.0f, 0.0f), eyeRotation * glm::vec3(0.0f, 1.0f, 0.0f));

    // Puts back the state that the blended passes changed, so depth writes are on again for
    // whatever draws next.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace engine
