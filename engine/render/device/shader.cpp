#include "engine/render/device/shader.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {

GLuint compile(GLenum stage, const char* source) {
  const GLuint s = glCreateShader(stage);
  const char* parts[] = {gl::kShaderHeader, source};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  return s;
}

// False (after logging why) when the stage did not compile.
bool compiled(GLuint s, const char* name, Log& log) {
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return true;
  GLint stage = 0;
  glGetShaderiv(s, GL_SHADER_TYPE, &stage);
  char info[1024] = {};
  glGetShaderInfoLog(s, sizeof info, nullptr, info);
  log.write(std::string("render: shader ") + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
            " does not compile: " + info);
  return false;
}

}  // namespace

void Shader::start(const char* vertex, const char* fragment, std::initializer_list<const char*> attributes) {
  release();
  vertex_ = compile(GL_VERTEX_SHADER, vertex);
  fragment_ = compile(GL_FRAGMENT_SHADER, fragment);
  program_ = glCreateProgram();
  glAttachShader(program_, vertex_);
  glAttachShader(program_, fragment_);
  GLuint index = 0;
  for (const char* a : attributes) glBindAttribLocation(program_, index++, a);
  glLinkProgram(program_);
  // Some drivers (the browser's software one) compile and link only once the
  // program is first needed; validating it needs it now, so that work starts
  // here without waiting for its result, which finish() asks for later.
  glValidateProgram(program_);
}

// One question in the usual case: a program links only when both of its
// stages compiled, so the stages are asked why only when it did not.
bool Shader::finish(const char* name, Log& log) {
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok && compiled(vertex_, name, log) && compiled(fragment_, name, log)) {
    char info[1024] = {};
    glGetProgramInfoLog(program_, sizeof info, nullptr, info);
    log.write(std::string("render: shader ") + name + " does not link: " + info);
  }
  glDeleteShader(vertex_);
  glDeleteShader(fragment_);
  vertex_ = fragment_ = 0;
  if (!ok) release();
  return ok != 0;
}

void Shader::release() {
  if (vertex_) glDeleteShader(vertex_);
  if (fragment_) glDeleteShader(fragment_);
  if (program_) glDeleteProgram(program_);
  forget();
}

}  // namespace engine
