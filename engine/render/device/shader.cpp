#include "engine/render/device/shader.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {

GLuint compile(GLenum stage, const char* source, const char* name, Log& log) {
  const GLuint s = glCreateShader(stage);
  const char* parts[] = {gl::kShaderHeader, source};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetShaderInfoLog(s, sizeof info, nullptr, info);
    log.write(std::string("render: shader ") + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
              " does not compile: " + info);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

bool Shader::build(const char* name, const char* vertex, const char* fragment,
                   std::initializer_list<const char*> attributes, Log& log) {
  release();
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex, name, log);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, name, log);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  GLuint index = 0;
  for (const char* a : attributes) glBindAttribLocation(program_, index++, a);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetProgramInfoLog(program_, sizeof info, nullptr, info);
    log.write(std::string("render: shader ") + name + " does not link: " + info);
    release();
    return false;
  }
  return true;
}

void Shader::release() {
  if (program_) glDeleteProgram(program_);
  program_ = 0;
}

}  // namespace engine
