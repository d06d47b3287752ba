// Checked GL helpers: error codes to text, shader compile and link with their logs.
#include "engine/render/Gl.hpp"
#include <vector>
#include "engine/render/RenderException.hpp"

namespace Vorland::Engine::Gl {

namespace {
// Turns GL's silent failures into exceptions with readable text. BuildProgram compiles both
// shaders through Compile, links them and hands the program to the caller, who must delete it. On
// a failed compile or link, the GL objects made so far are deleted before the exception leaves.
const char* ErrorName(GLenum e) {
    switch (e) {
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        default: return "unknown GL error";
    }
}

GLuint Compile(const char* name, GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zero byte is allocated, so `log.data()` is a valid, possibly empty, string
        // even when the driver reports no log.
        std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1), '\0');
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        glDeleteShader(s);
        throw RenderException(std::string("The ") + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader of '" + name +
                              "' does not compile: " + log.data());
    }
    return s;
}
}  // namespace

void Check(const char* what) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) return;
    // Clears any further pending errors, so that a later Check does not blame them on the wrong
    // call. Only the first is reported.
    while (glGetError() != GL_NO_ERROR) {
    }
    throw RenderException(std::string(what) + " failed with " + ErrorName(e) + ".");
}

GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // The vertex shader already exists when the fragment shader fails, and nothing else would
        // release it.
        glDeleteShader(vs);
        throw;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them once the program is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1), '\0');
        glGetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
        glDeleteProgram(p);
        throw RenderException(std::string("The shader program '") + name + "' does not link: " + log.data());
    }
    return p;
}

GLint Uniform(GLuint program, const char* name) {
    GLint loc = glGetUniformLocation(program, name);
    // GL gives -1 for a name it cannot find, including a uniform the linker dropped as unused.
    if (loc < 0) throw RenderException(std::string("The shader program has no uniform '") + name + "'.");
    return loc;
}

}  // namespace Vorland::Engine::Gl
