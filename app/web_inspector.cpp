// The inspector page's hook into the game it runs (inspect.html): JSON
// requests in, answers out, between frames. Linked only into that page's
// build, so the game's own download does not carry it.
#include <emscripten/emscripten.h>

#include <string>

#include "app/web_app.h"
#include "engine/scene/inspector.h"

// The answer lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fizzjet_inspect(const char* text) {
  static std::string answer;
  engine::Json request;
  std::string error;
  answer = engine::parseJson(text ? text : "", request, error)
               ? engine::inspect::handle(app::webWorld(), request).dump()
               : engine::Json{{"error", error}}.dump();
  return answer.c_str();
}
