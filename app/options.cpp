#include "app/options.h"

#include <cerrno>
#include <cstdlib>

namespace app {

namespace {

// Takes the whole text or nothing: "12x" stops at the x and is refused. Both limits are included,
// and out changes only on success.
bool toInt(const std::string& s, long long lo, long long hi, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtoll reports overflow through errno and does not clear it on success, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Unlike toInt, this writes out even when it fails, and strtod also reads "inf" and "nan", so the
// caller has to check the range.
bool toDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return !errno && !*end;
}

// A frame time the game runs at as it plays: from 1,000 frames a second down to
// 10, where the physics steps a frame may catch up on still cover the frame.
constexpr double kMinDt = 0.001, kMaxDt = 0.1;

}  // namespace

const char* usage() {
  return "usage: fizzjet [--prefs FILE] [--frames N] [--inspector] [--mode main|spawner] [--beat-play | --autoplay "
         "[--levels N]]\n"
         "               [--ads ok|fail] [--remote-config FILE|URL]\n"
         "       fizzjet --headless [--frames N] [--dt SECONDS] [--seed N] [--prefs FILE]\n"
         "       fizzjet --headless --scene NAME --script SCRIPT.json --report REPORT.json\n"
         "               [--seed N] [--prefs FILE] [--pref KEY=VALUE ...] [--dt SECONDS]\n"
         "               [--ads ok|fail] [--remote-config FILE|URL]\n"
         "       fizzjet --headless --autoplay [--levels N] [--seed S] [--start-level L] [--ads ok|fail]\n"
         "       fizzjet --headless --balance --seeds A-B --levels N [--jobs J] --report FILE.html\n"
         "       fizzjet --headless --flight\n"
         "       fizzjet --headless --new-player [--seed S]\n"
         "       fizzjet --headless --autoplay --mode spawner [--levels N] [--seed S] [--prefs FILE]\n"
         "       fizzjet --check-scene FILE\n";
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
  Options o;
  bool seeds = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next word whatever it looks like and moves i past it, so the loop won't read it as
    // an option. For example, "--prefs --headless" makes "--headless" the path.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--beat-play") o.beatPlay = true;
    else if (a == "--flight") o.flight = true;
    else if (a == "--inspector") o.inspector = true;
    else if (a == "--new-player") o.newPlayer = true;
    else if (a == "--balance") o.balance = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      if (!toInt(v, 0, 100000000, n)) {
        error = "--frames takes a whole number from 0, not '" + v + "'";
        return std::nullopt;
      }
      o.frames = static_cast<int>(n);
    } else if (a == "--levels") {
      if (!value(v)) return std::nullopt;
      if (!toInt(v, 1, 1000000, n)) {
        error = "--levels takes a whole number from 1, not '" + v + "'";
        return std::nullopt;
      }
      o.levels = static_cast<int>(n);
    } else if (a == "--start-level") {
      if (!value(v)) return std::nullopt;
      if (!toInt(v, 0, 1000000, n)) {
        error = "--start-level takes a whole number from 0, not '" + v + "'";
        return std::nullopt;
      }
      o.startLevel = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      // 2^62 fits in a signed long long, so the parsed seed converts to unsigned below without
      // changing.
      if (!toInt(v, 0, (1LL << 62), n)) {
        error = "--seed takes a whole number from 0, not '" + v + "'";
        return std::nullopt;
      }
      o.seed = static_cast<unsigned long long>(n);
    } else if (a == "--seeds") {
      if (!value(v)) return std::nullopt;
      // Split at the first dash: "5-10" gives "5" and "10". A leading dash leaves the first part
      // empty and "5--1" leaves "-1" as the second, and toInt refuses both.
      const size_t dash = v.find('-');
      long long first = 0, last = 0;
      if (dash == std::string::npos || !toInt(v.substr(0, dash), 0, (1LL << 62), first) ||
          !toInt(v.substr(dash + 1), 0, (1LL << 62), last) || first > last) {
        error = "--seeds takes FIRST-LAST, whole numbers from 0 with FIRST at most LAST, not '" + v + "'";
        return std::nullopt;
      }
      o.seedFirst = static_cast<unsigned long long>(first);
      o.seedLast = static_cast<unsigned long long>(last);
      // Remembered apart from the two numbers, because 0-0 is a valid range and equals their
      // defaults.
      seeds = true;
    } else if (a == "--jobs") {
      if (!value(v)) return std::nullopt;
      if (!toInt(v, 1, 4096, n)) {
        error = "--jobs takes a whole number from 1, not '" + v + "'";
        return std::nullopt;
      }
      o.jobs = static_cast<int>(n);
    } else if (a == "--dt") {
      if (!value(v)) return std::nullopt;
      double d = 0;
      // Written as "not inside the range" because every comparison with NaN is false; testing for
      // below or above the limits would let NaN through.
      if (!toDouble(v, d) || !(d >= kMinDt && d <= kMaxDt)) {
        error = "--dt takes seconds from 0.001 to 0.1, not '" + v + "'";
        return std::nullopt;
      }
      o.dt = d;
    } else if (a == "--prefs") {
      if (!value(o.prefsPath)) return std::nullopt;
    } else if (a == "--pref") {
      if (!value(v)) return std::nullopt;
      // Only the first equals sign splits, so "a=b=c" sets a to "b=c". "a=" gives an empty value,
      // while "=b" has no key and is refused.
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) {
        error = "--pref takes KEY=VALUE, not '" + v + "'";
        return std::nullopt;
      }
      o.prefOverrides.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (a == "--mode") {
      if (!value(o.mode)) return std::nullopt;
      // The word is already stored in o.mode, which does no harm on a refusal since the whole of o
      // is then dropped.
      if (o.mode != "main" && o.mode != "spawner") {
        error = "--mode takes main or spawner, not '" + o.mode + "'";
        return std::nullopt;
      }
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--report") {
      if (!value(o.report)) return std::nullopt;
    } else if (a == "--ads") {
      if (!value(v)) return std::nullopt;
      if (v != "ok" && v != "fail") {
        error = "--ads takes ok or fail, not '" + v + "'";
        return std::nullopt;
      }
      o.adsFail = v == "fail";
    } else if (a == "--remote-config") {
      if (!value(o.remoteConfig)) return std::nullopt;
    } else if (a == "--check-scene") {
      if (!value(o.checkScene)) return std::nullopt;
    } else {
      // Words are compared whole, so "--frames=5" ends here as well; a value must be a word of its
      // own.
      error = "unknown argument '" + a + "'";
      return std::nullopt;
    }
  }
  if (o.balance && (!o.headless || !seeds || o.report.empty())) {
    error = "--balance goes with --headless, --seeds FIRST-LAST and --report FILE.html";
    return std::nullopt;
  }
  // --jobs accepts nothing below 1, so a nonzero jobs means the option was given.
  if (!o.balance && (seeds || o.jobs)) {
    error = "--seeds and --jobs go with --balance";
    return std::nullopt;
  }
  return o;
}

}  // namespace app
