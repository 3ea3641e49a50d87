/*
 * Compiles a vertex and a fragment shader from one shared prefix and a body each, links them and
 * owns the program until destruction. A failed compile or link throws with the driver's log, after
 * the GL objects made so far are deleted. A current GL context is needed throughout, the
 * destructor included.
 */
#include "engine/render/gl_program.h"

#include <stdexcept>

#include <epoxy/gl.h>
#include <fmt/format.h>

namespace engine {

namespace {

// GL counts the closing null in the length, so a log of 10 characters reports 11; returning
// through c_str() drops it.
std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, log.data()) : glGetShaderInfoLog(object, length, nullptr, log.data());
    return log.c_str();
}

GLuint compile(const char* name, GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        const std::string log = infoLog(shader, false);
        glDeleteShader(shader);
        throw std::runtime_error(fmt::format("{} {} shader does not compile: {}", name,
                                             stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log));
    }
    return shader;
}

}  // namespace

// GLSL wants #version ahead of other code, so the defines and the body follow this text.
std::string GlProgram::header() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

GlProgram::GlProgram(const char* name, const char* vertexBody, const char* fragmentBody, const char* defines) {
    const std::string head = header() + defines;
    const GLuint vs = compile(name, GL_VERTEX_SHADER, head + vertexBody);
    GLuint fs = 0;
    try {
        fs = compile(name, GL_FRAGMENT_SHADER, head + fragmentBody);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Still attached, the shaders are only marked here; GL frees them with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        const std::string log = infoLog(id_, true);
        // Deleted by hand, as the destructor does not run when the constructor throws.
        glDeleteProgram(id_);
        throw std::runtime_error(fmt::format("{} shaders do not link: {}", name, log));
    }
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

// Gives -1 for a name that is no active uniform of the program.
int GlProgram::uniform(const char* name) const { return glGetUniformLocation(id_, name); }

}  // namespace engine
