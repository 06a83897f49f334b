#pragma once
#include "app/options.h"

namespace app {

// Starts the game on the page's canvas; the browser drives its frames.
int runWebApp(const Options& options);

}  // namespace app
