#pragma once
// The autoplay bot: fizzjet --headless --autoplay [--levels N] [--seed S]
// [--start-level L]. It plays the main scene as a person would, through the
// pointer only: it taps the play control, holds and releases to fly over what
// it sees ahead, and takes the continue once after a failure. One line per
// run, then a summary.
#include "app/options.h"

namespace app {

// 0 when every run reached the end of its course, 1 otherwise, 2 when the
// scene cannot be loaded.
int runAutoplay(const Options& options);

}  // namespace app
