#pragma once
// One hold of the finger, flown on flat ground at several frame rates: how soon
// the jet climbs, how soon a release turns into a fall, and how far each frame
// rate strays from the 60 fps flight.
#include <optional>
#include <string>

#include "app/options.h"

namespace app {

// What one hold did, in game seconds and units of height above the ground.
struct Flight {
  double liftoff = 0;  // seconds from the press to the first push (the screen's frame shows in it)
  double rise150 = 0;  // height 150 ms after lift-off
  double climb = 0;    // height when the finger is lifted, the hold's time after lift-off
  double peak = 0;     // highest point after the release
  double turn = 0;     // seconds from the release until the bottle stops rising
};

// Flies one hold of `hold` seconds with frames of `dt` seconds. Nothing when the
// flight scene does not load (the error says why).
std::optional<Flight> flyOneHold(double dt, double hold, std::string& error);

// Prints the table for 30, 60, 90, 120 and 144 fps; exit code 1 when a rate
// strays more than 5 % from 60 fps or the scene does not load.
int runFlightTable(const Options& o);

}  // namespace app
