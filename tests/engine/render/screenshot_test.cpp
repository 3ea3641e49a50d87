/*
 * Saves a rendered frame as a PNG and decodes it again with stb_image, so the file is checked by a
 * reader separate from the code that wrote it. A second test covers a path that cannot be written,
 * which must give false and one log line.
 */
#include "engine/render/screenshot.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/mesh_renderer.h"
#include "tests/engine/render/gl_fixture.h"
#include "tests/support/temp_dir.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;

class RenderScreenshot : public testsupport::GlTest {
protected:
    testsupport::TempDir dir{"ringsquad-shot"};
};

// The PNG is the frame the right way up: its first row is the top of the screen. A red cube
// high in the view and a blue one low make any flip or offset show.
TEST_F(RenderScreenshot, SavesTheFrameAsAPngTopRowFirst) {
    camera({0, 0, -8}, {0, 0, 0});
    auto cube = [&](glm::vec3 at, glm::vec4 color) {
        engine::SceneObject& o = make();
        o.transform().setPosition(at);
        // Unlit, so that the cube's pixels can be compared with an exact colour.
        o.addComponent<engine::MeshRenderer>(engine::meshes::box(), engine::Material::create(engine::Shader::Unlit, color));
    };
    cube({0, 3, 0}, {1, 0, 0, 1});
    cube({-1, -3, 0}, {0, 0, 1, 1});
    const engine::Screenshot s = shot();
    const std::string file = (dir / "frame.png").string();
    ASSERT_TRUE(s.savePng(file));

    int w = 0, h = 0, n = 0;
    // The final 4 asks for four channels whatever the file holds, which the index arithmetic below
    // relies on.
    unsigned char* png = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    ASSERT_EQ(w, s.size().x);
    ASSERT_EQ(h, s.size().y);
    bool same = true;
    // Screenshot rows count up from the bottom, so PNG row 0 is compared with y = h - 1.
    for (int row = 0; row < h && same; ++row)
        for (int x = 0; x < w && same; ++x)
            same = glm::u8vec4(png[(row * w + x) * 4], png[(row * w + x) * 4 + 1], png[(row * w + x) * 4 + 2],
                               png[(row * w + x) * 4 + 3]) == s.at(x, h - 1 - row);
    stbi_image_free(png);
    EXPECT_TRUE(same);
    // The comparison above only shows that file and screenshot agree; this fixes which way up the
    // screenshot itself is. At a height of 480 it reads y = 380, above the middle at 240.
    EXPECT_EQ(s.at(w / 2, h * 3 / 4 + 20), glm::u8vec4(255, 0, 0, 255)) << "red is in the top half";
}

TEST_F(RenderScreenshot, AFileThatCannotBeWrittenIsReportedNotIgnored) {
    const engine::Screenshot s = shot();
    // Capturing starts after the shot, so only lines logged from here on are counted.
    engine::log::Capture log;
    engine::log::setConsoleLevel(spdlog::level::off);
    EXPECT_FALSE(s.savePng((dir / "missing-folder" / "frame.png").string()));
    engine::log::setConsoleLevel(spdlog::level::trace);
    EXPECT_EQ(log.texts().size(), 1u);
    EXPECT_NE(log.texts().front().find("missing-folder"), std::string::npos);
}

}  // namespace
