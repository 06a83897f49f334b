#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

// The command line of the fizzjet program.
struct Options {
  bool headless = false;
  int frames = -1;         // --frames N: run N frames and exit
  double dt = 1.0 / 60.0;  // --dt SECONDS: fixed frame time of headless runs
  std::optional<unsigned long long> seed;
  std::string prefsPath;                                           // --prefs FILE
  std::vector<std::pair<std::string, std::string>> prefOverrides;  // --pref KEY=VALUE
  std::string scene;                                               // --scene NAME
  std::string script;                                              // --script FILE
  std::string report;                                              // --report FILE
  std::string checkScene;                                          // --check-scene FILE
  bool autoplay = false;                                           // --autoplay
  bool beatPlay = false;      // --beat-play: a window plays itself, for frame-time figures
  bool flight = false;        // --flight: one hold flown at several frame rates
  bool inspector = false;     // --inspector: the window opens with its inspector shown (F1 toggles it)
  bool newPlayer = false;     // --new-player: attempts a first-time player needs per level
  std::string mode = "main";  // --mode main|spawner: which game mode the window, page or bot opens
  int levels = 1;             // --levels N
  int startLevel = -1;        // --start-level L
  bool balance = false;       // --balance: the bot on many seeds, a process each, figures per level
  unsigned long long seedFirst = 0, seedLast = 0;  // --seeds A-B, both included
  int jobs = 0;                                    // --jobs J: seeds played at once; 0: one per core
  bool adsFail = false;      // --ads fail (or ok, the default): the simulated ads network fails every load and show
  std::string remoteConfig;  // --remote-config FILE|URL: where remote configuration comes from
  bool help = false;
};

// Parses argv; on a bad argument returns nothing and sets error to one line.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
const char* usage();

}  // namespace app
