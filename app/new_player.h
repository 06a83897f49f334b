#pragma once
// fizzjet --headless --new-player [--seed S]: how hard the first levels are
// for someone who has never played. The pilot sees only what is close in front
// of the bottle, moves the finger a reaction time after it decides, and learns
// from each crash to start holding earlier at that spot next time. It plays
// the first ten levels from a fresh start, retrying (never continuing) until
// it wins, and prints the attempts each level took.
#include <vector>

#include "app/options.h"

namespace app {

// Attempts per level for the first `levels` levels from a fresh start; a level
// not won within the attempt limit counts as the limit plus one and ends the list.
std::vector<int> newPlayerAttempts(unsigned long long seed, int levels);

// Prints the table for seeds 1 to 5 (or the one --seed) and the mean per level.
int runNewPlayer(const Options& o);

}  // namespace app
