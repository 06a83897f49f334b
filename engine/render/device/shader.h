#pragma once
#include <initializer_list>
#include <string>

#include "engine/render/device/gl.h"

namespace engine {

class Log;

// A linked GL program. Attribute locations are bound by name in the order
// given, so vertex layouts can use fixed indices.
class Shader {
 public:
  bool build(const char* name, const char* vertex, const char* fragment, std::initializer_list<const char*> attributes,
             Log& log);
  void release();
  void forget() { program_ = 0; }  // after a lost context, whose objects are gone
  void use() const { glUseProgram(program_); }
  GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }
  bool valid() const { return program_ != 0; }

 private:
  GLuint program_ = 0;
};

}  // namespace engine
