#pragma once
#include <initializer_list>
#include <string>

#include "engine/render/device/gl.h"

namespace engine {

class Log;

// A linked GL program. Attribute locations are bound by name in the order
// given, so vertex layouts can use fixed indices. The driver compiles and
// links after start() while the caller goes on; finish() waits for the
// outcome.
class Shader {
 public:
  void start(const char* vertex, const char* fragment, std::initializer_list<const char*> attributes);
  bool started() const { return vertex_ != 0; }  // and not yet finished
  bool finish(const char* name, Log& log);
  void release();
  void forget() { program_ = vertex_ = fragment_ = 0; }  // after a lost context, whose objects are gone
  void use() const { glUseProgram(program_); }
  GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }
  bool valid() const { return program_ != 0; }

 private:
  GLuint program_ = 0, vertex_ = 0, fragment_ = 0;  // the stages only between start() and finish()
};

}  // namespace engine
