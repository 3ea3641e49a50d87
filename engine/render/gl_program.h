#pragma once
// GlProgram: a linked GL shader program built from one body per stage. Shaders are written once
// in the GLSL that desktop GL 3.3 and GLES 3.0 (WebGL 2) share; the version line (and the
// precision GLES wants) is chosen at run time for the context at hand, so a phone or web build
// compiles the very same text. Internal to the renderer; needs a current context.

#include <string>

namespace engine {

class GlProgram {
public:
    // `defines` go after the version line ("#define GROUND\n"). A shader that does not
    // compile or link throws std::runtime_error with the driver's log.
    GlProgram(const char* name, const char* vertexBody, const char* fragmentBody, const char* defines = "");
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    unsigned id() const { return id_; }
    int uniform(const char* name) const;  // -1 when the program has none (GL ignores it then)

    // "#version 330 core" or "#version 300 es" plus precision, for the current context.
    static std::string header();

private:
    unsigned id_ = 0;
};

}  // namespace engine
