#pragma once
// Balance runs: fizzjet --headless --balance --seeds A-B --levels N [--jobs J]
// --report FILE.html. The autoplay bot plays N levels from a fresh start for
// every seed from A to B, J seeds at a time (one per core by default), each in
// a process of its own: the game keeps some state in static members (the
// runner's speed, the hat and colour worn, the wallet's balance), so two
// worlds in one process would share it. The figures per level counter (win
// rate, runs and continues, plate reached, reward) go to an HTML page with
// plots, self-contained, and to FILE.json beside it.
#include <string>
#include <vector>

#include "app/options.h"

namespace app {

// One level as the bot's line for it tells.
struct BalanceLevel {
  int counter = 0;
  bool won = false;
  int runs = 0, continues = 0, plate = 0, reward = 0;
};

// What one seed's bot printed: its levels, and the checks it found broken.
struct BalanceSeed {
  std::vector<BalanceLevel> levels;
  std::vector<std::string> broken;
  bool finished = false;  // it printed its summary
};

// Reads the bot's output (fizzjet --headless --autoplay).
BalanceSeed parseBotOutput(const std::string& text);

// 0 when every seed was played and its checks held, 1 otherwise, 2 when the
// jobs cannot be started or the report cannot be written.
int runBalance(const Options& options);

}  // namespace app
