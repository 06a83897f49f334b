#pragma once
#include <string>

namespace app {

// fizzjet --check-scene FILE: loads the scene file and prints every load
// error, one a line (exit 1), or "ok" (exit 0).
int checkScene(const std::string& file);

}  // namespace app
