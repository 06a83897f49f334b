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
}

bool Shader::finish(const char* name, Log& log) {
  const bool stagesCompiled = compiled(vertex_, name, log) && compiled(fragment_, name, log);
  glDeleteShader(vertex_);
  glDeleteShader(fragment_);
  vertex_ = fragment_ = 0;
  GLint ok = 0;
  if (stagesCompiled) glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    if (stagesCompiled) {
      char info[1024] = {};
      glGetProgramInfoLog(program_, sizeof info, nullptr, info);
      log.write(std::string("render: shader ") + name + " does not link: " + info);
    }
    release();
    return false;
  }
  return true;
}

void Shader::release() {
  if (vertex_) glDeleteShader(vertex_);
  if (fragment_) glDeleteShader(fragment_);
  if (program_) glDeleteProgram(program_);
  forget();
}

}  // namespace engine
