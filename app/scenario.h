#pragma once
// The scenario runner: fizzjet --headless --scene NAME --script S.json
// --report R.json [--seed N] [--prefs FILE] [--pref KEY=VALUE ...] [--dt S].
// Loads the scene in a headless world, runs the script's steps in order at a
// fixed frame time and writes a JSON report of what the world did.
#include "app/options.h"

namespace app {

// 0 when the script ran, 1 when a step failed (the report says which),
// 2 for bad arguments or files (a line on stderr, no report).
int runScenario(const Options& options);

}  // namespace app
