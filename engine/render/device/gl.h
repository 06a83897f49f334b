#pragma once
// One GL surface for both targets: the desktop's OpenGL 3.3 core and the web's
// WebGL2 (GLES 3). The renderer uses only what the two have in common.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

namespace engine::gl {

// First line of every shader: the two dialects differ only here.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderHeader = "#version 300 es\nprecision highp float;\n";
#else
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

}  // namespace engine::gl
