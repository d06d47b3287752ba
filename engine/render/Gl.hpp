// The OpenGL ES 3.0 headers and small checked helpers for shader programs and GL errors.
#pragma once
#include <GLES3/gl3.h>
#include <string>

namespace Vorland::Engine::Gl {

// Throws RenderException naming `what` and the GL error when one is pending.
void Check(const char* what);
// Compiles and links a program from GLSL ES 3.00 sources; throws RenderException with the
// compiler's log and the program's name on failure. Attribute locations come from the sources.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource);
// A uniform's location; throws RenderException when the program has no such active uniform.
GLint Uniform(GLuint program, const char* name);

}  // namespace Vorland::Engine::Gl
