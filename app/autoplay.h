#pragma once
// The autoplay bot: fizzjet --headless --autoplay [--levels N] [--seed S]
// [--start-level L] [--prefs FILE]. It plays the main scene as a person
// would, through the pointer only, one level after the other in one session:
// it taps the play control, holds and releases to fly over what it sees
// ahead, takes the continue once per run after a failure and retries
// otherwise, and at the end of a level waits for the level-complete panel,
// closes the chest room when it opens and taps continue. It checks the saved
// progress against what it saw after every level. One line per level, then
// a summary.
#include <functional>

#include "app/options.h"
#include "engine/core/world.h"

namespace app {

// 0 when every level was won and every check held, 1 otherwise, 2 when the
// scene cannot be loaded.
int runAutoplay(const Options& options);

// The same bot in a window, for a person to watch: an input script that
// steers the runs and presses the controls one frame at a time, and prints
// "autoplay: level N won and continued, ..." for every level won and
// continued, whoever pressed the continue. It rests at the menu after that
// many levels; with leaveLastContinue it leaves the last level's continue
// control to a person instead. Real touches reach the game between runs.
std::function<void(engine::World&)> windowFinger(int levels, bool leaveLastContinue);

}  // namespace app
