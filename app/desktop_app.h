#pragma once
#include "app/options.h"

namespace app {

// Plays in a portrait window; returns the process exit code.
int runDesktopApp(const Options& options);

}  // namespace app
