#pragma once
// How an entry point wants its world, described in one place for all of them
// (the command-line tools, the headless run, the window and the page): a new
// service or facility is added here once and every entry point has it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/vibrator.h"

namespace app {

class WorldSetup {
 public:
  // Makes the store, or fills error and returns null when it cannot be opened.
  using MakePrefs = std::function<std::unique_ptr<engine::Prefs>(engine::Log&, std::string& error)>;

  // ---- The description; every setting has a default.
  MakePrefs prefs;                             // the saved progress; none: kept in memory
  std::optional<unsigned long long> seed;      // none: the world's own seed
  bool echoLog = false;                        // log lines are printed as they are written
  bool recordServices = false;                 // analytics and haptics are recorded (tools, tests)
  engine::Vibrator* vibrator = nullptr;        // a backend's own vibrator, over a recording one
  engine::Analytics* analyticsSink = nullptr;  // a backend's own analytics, over a recording one
  std::optional<engine::RuntimePlatform> platform;

  // Prefs kept in a file; an empty path keeps them in memory.
  static MakePrefs fileAt(const std::string& path);

  // Registers the kinds the scenes use and sets the world up as described.
  // What it makes (the prefs, the recorders) lives in this object, which must
  // outlive the world's use of it. False, after one line on stderr, when the
  // prefs cannot be opened (a path that cannot hold the store): the entry
  // point then exits 2 and touches nothing.
  bool apply(engine::World& world);

  // The recorders, when recordServices was set.
  const engine::RecordingAnalytics* analytics() const { return analytics_.get(); }
  const engine::RecordingVibrator* haptics() const { return haptics_.get(); }

 private:
  std::unique_ptr<engine::Prefs> madePrefs_;
  std::unique_ptr<engine::RecordingAnalytics> analytics_;
  std::unique_ptr<engine::RecordingVibrator> haptics_;
};

}  // namespace app
