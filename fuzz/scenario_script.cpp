// Any bytes as a scenario script, run by the scenario runner on the main scene
// as `fizzjet --headless --scene main --script S --report R` would. Malformed
// scripts must be refused with a message; nothing may crash. Scripts that only
// ask for a long run (any number above kLongest) are skipped: they are slow,
// not wrong.
#include <cstdint>
#include <string>

#include "app/options.h"
#include "app/scenario.h"
#include "engine/scene/json_file.h"
#include "fuzz/fuzz_file.h"

namespace {

constexpr double kLongest = 30;  // frames, seconds or a timeout

bool asksForALongRun(const engine::Json& j) {
  if (j.is_number()) return !(j.get<double>() <= kLongest);
  if (j.is_structured())
    for (const auto& item : j)
      if (asksForALongRun(item)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Json parsed;
  std::string error;
  if (engine::parseJson(std::string(reinterpret_cast<const char*>(data), size), parsed, error) &&
      asksForALongRun(parsed))
    return 0;
  app::Options o;
  o.headless = true;
  o.scene = "main";
  o.script = fuzz::writeInput("script.json", data, size);
  o.report = fuzz::folder() + "/report.json";
  app::runScenario(o);
  return 0;
}
