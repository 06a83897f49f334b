#include "app/web_app.h"

#include <cstdio>

#include "engine/render/device/runtime.h"
#include "platform/web/web_loop.h"

namespace app {

int runWebApp(const Options& options) {
  if (!platform::openWebCanvas()) return 1;
  // Lives as long as the page: the browser calls its frames after main returns.
  static engine::Runtime runtime;
  runtime.init([&](engine::World& world) {
    world.log().setEcho([](const std::string& line) { std::printf("%s\n", line.c_str()); });
    world.input().setPlatform(engine::RuntimePlatform::WebMobile);
    if (options.seed) world.random().reseed(*options.seed);
  });
  platform::runWebLoop(runtime);
  return 0;
}

}  // namespace app
