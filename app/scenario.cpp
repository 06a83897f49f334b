/*
 * Plays a JSON list of steps against a headless game world and writes the state it ends in to a
 * JSON report. runScenario reads the script, builds the world, loads the scene and hands the steps
 * to Scenario, which checks the whole list before running the first one. A table ties each step
 * key to its check and its run method, and steps that take time spend it through frames(). A
 * failed step ends the script, yet the report is still written, with the error added. Exit code 1
 * means a failed step or unsaved preferences, 2 bad arguments or setup.
 */
#include "app/scenario.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>

#include "app/game_setup.h"
#include "app/prefs_file.h"
#include "app/services_setup.h"
#include "app/world_setup.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/choice.h"
#include "engine/scene/field_json.h"
#include "engine/scene/inspector.h"
#include "engine/scene/scene_path.h"
#include "engine/services/analytics.h"
#include "engine/services/simulated_ads.h"
#include "engine/services/vibrator.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"

namespace app {

namespace {

using engine::Json;

std::string describe(const Json& v) { return engine::describeJson(v); }

// Each check says why a step's value is malformed, or nothing when it is well formed.
std::string checkFrames(const Json& step) {
  // Indexing a const Json needs the key to be present, so these checks may run only after
  // checkStep has matched it.
  const Json& v = step["frames"];
  // JSON 10.0 is stored as a float and is refused here; only a number written as 10 counts as
  // whole. The upper bound is 100000000 frames.
  if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 100000000) return {};
  return "frames: expected a whole number from 0, got " + describe(v);
}

std::string checkSeconds(const Json& step) {
  const Json& v = step["seconds"];
  if (v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 1e6) return {};
  return "seconds: expected a number from 0, got " + describe(v);
}

std::string checkPress(const Json& step) {
  const Json& v = step["press"];
  return v.is_boolean() ? std::string() : "press: expected true or false, got " + describe(v);
}

std::string checkTap(const Json& step) {
  const Json& v = step["tap"];
  if (v.is_string() && !v.get_ref<const std::string&>().empty()) return {};
  return "tap: expected an object path, got " + describe(v);
}

std::string checkCall(const Json& step) {
  const Json& v = step["call"];
  // A value that is not a string becomes "", which has no dot, so one message covers both
  // mistakes. Empty halves such as ".x" pass here and are refused by splitDot when the step runs.
  const std::string text = v.is_string() ? v.get<std::string>() : "";
  if (text.find('.') == std::string::npos) return "call: expected \"Kind.Operation\", got " + describe(v);
  // A missing "args" is well formed and later reads as an empty list, the same as "args": [].
  const auto args = step.find("args");
  if (args != step.end() && !(args->is_array() && args->size() <= 1))
    return "args: expected a list of at most one argument, got " + describe(*args);
  return {};
}

std::string checkUntil(const Json& step) {
  const Json& v = step["until"];
  // The size test refuses extra members beside "field" and "equals"; "equals" itself may be any
  // JSON value, null included.
  if (!v.is_object() || v.size() != 2 || !v.contains("field") || !v.contains("equals") || !v["field"].is_string())
    return "until: expected {\"field\": \"Kind.field\", \"equals\": VALUE}";
  // The timeout is required, so that a field which never gets its value cannot keep the script
  // running forever.
  const auto t = step.find("timeout");
  if (t == step.end() || !t->is_number() || t->get<double>() <= 0 || t->get<double>() > 1e6)
    return "until needs a \"timeout\" in seconds above 0";
  return {};
}

std::string checkSet(const Json& step) {
  const Json& v = step["set"];
  if (v.is_object() && !v.empty()) return {};
  return "set: expected {\"Kind.field\": VALUE, ...}, got " + describe(v);
}

std::string checkInspect(const Json& step) {
  const Json& v = step["inspect"];
  // Looks only for "op"; the rest of the request is judged by the inspector when the step runs.
  if (v.is_object() && v.contains("op")) return {};
  return "inspect: expected an inspector request such as {\"op\": \"setStatic\", ...}, got " + describe(v);
}

std::string checkPointer(const Json& step) {
  const Json& v = step["pointer"];
  if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) return {};
  return "pointer: expected [x, y] in interface units, got " + describe(v);
}

std::string checkAd(const Json& step) {
  const Json& v = step["ad"];
  if (v.is_string() && (v == "reward" || v == "close" || v == "fail" || v == "ok")) return {};
  return "ad: expected \"reward\", \"close\", \"fail\" or \"ok\", got " + describe(v);
}

// Frames that cover a span of seconds at the frame time.
long long framesFor(double seconds, double dt) { return static_cast<long long>(std::ceil(seconds / dt - 1e-9)); }

// Tries a whole number first and a float second, so "7" becomes an int while "7.0" and "1e3"
// become floats. The caller stores the two under different types.
bool parsePref(const std::string& text, engine::Prefs::Value& out) {
  char* end = nullptr;
  // strtoll and strtof set errno on a range error but do not clear it on success, so it is reset
  // before each call.
  errno = 0;
  const long long i = std::strtoll(text.c_str(), &end, 10);
  if (!text.empty() && !*end) {
    // Text that is entirely a whole number but does not fit an int, such as 3000000000, is refused
    // here instead of falling through to a rounded float.
    if (errno || i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
  }
  errno = 0;
  const float f = std::strtof(text.c_str(), &end);
  // strtof also accepts "inf" and "nan", which isfinite turns away; empty text ends up here too,
  // since neither parse consumes anything.
  if (text.empty() || *end || errno || !std::isfinite(f)) return false;
  out = f;
  return true;
}

// Runs one script on a world it does not own; the world and the ads network must outlive it.
// Between steps it remembers the pointer state, and after a failure the error.
class Scenario {
 public:
  Scenario(engine::World& world, double dt, engine::SimulatedAds& ads) : world_(world), dt_(dt), ads_(ads) {}

  // Checks every step, then runs them; false when one is malformed or failed (error() says why).
  bool run(const Json& steps) {
    // The whole list is checked before any step runs, so a malformed last step is reported without
    // a single frame having been played.
    for (size_t i = 0; i < steps.size(); ++i) {
      if (const std::string bad = checkStep(steps[i]); !bad.empty()) return fail(i, bad);
    }
    for (size_t i = 0; i < steps.size(); ++i) {
      std::string error;
      // kindOf cannot return null here, because the loop above let through only steps with exactly
      // one known key.
      if (!(this->*kindOf(steps[i])->run)(steps[i], error)) return fail(i, error);
    }
    return true;
  }

  // Null until a step fails, then an object with the message and the step's index counted from 0:
  // a failure in the second step gives "step": 1.
  const Json& error() const { return error_; }

 private:
  bool fail(size_t index, const std::string& message) {
    error_ = Json::object();
    error_["step"] = index;
    error_["message"] = message;
    return false;
  }

  void frames(long long n) {
    for (long long i = 0; i < n; ++i) world_.frame(dt_);
  }

  // Stores the state as well as sending it, so a press step can keep the position and a pointer
  // step can keep the button state. It runs no frame; the script must ask for one if the game is
  // to react.
  void setPointer(bool held, engine::Vec2 position) {
    held_ = held;
    position_ = position;
    world_.input().setPointer({held_, position_});
  }

  // One kind of step: the key that names it, the extra key it may carry, and
  // how it is checked before the script runs and run in its turn.
  struct StepKind {
    const char* key;
    // Null when the step takes no key besides its own.
    const char* extra;
    // Returns the problem as text, or an empty string for a well-formed step.
    std::string (*check)(const Json& step);
    // Returns false and fills error when the step fails, which ends the script.
    bool (Scenario::*run)(const Json& step, std::string& error);
  };
  static const StepKind kSteps[];

  static const StepKind* kindOf(const Json& step);  // the kind of a well-formed step
  static std::string checkStep(const Json& step);   // why a step is malformed, or empty

  bool runFrames(const Json& step, std::string&) {
    frames(step["frames"].get<long long>());
    return true;
  }

  bool runSeconds(const Json& step, std::string&) {
    frames(framesFor(step["seconds"].get<double>(), dt_));
    return true;
  }

  bool runPress(const Json& step, std::string&) {
    setPointer(step["press"].get<bool>(), position_);
    return true;
  }

  bool runPointer(const Json& step, std::string&) {
    // Interface units are the pixels of the headless 1080 x 1920 screen.
    const Json& at = step["pointer"];
    setPointer(held_, {at[0].get<float>(), at[1].get<float>()});
    return true;
  }

  bool runTap(const Json& step, std::string& error) { return tap(step["tap"].get<std::string>(), error); }
  bool runCall(const Json& step, std::string& error) {
    return call(step["call"], step.value("args", Json::array()), error);
  }
  bool runSet(const Json& step, std::string& error) { return set(step["set"], error); }
  bool runInspect(const Json& step, std::string& error) {
    const Json answer = engine::inspect::handle(world_, step["inspect"]);
    // The inspector reports a refused request as an "error" member in its answer, which is turned
    // into a failed step here.
    if (answer.is_object() && answer.contains("error")) return (error = answer["error"].get<std::string>(), false);
    return true;
  }
  bool runUntil(const Json& step, std::string& error) {
    return until(step["until"], step["timeout"].get<double>(), error);
  }
  bool runAd(const Json& step, std::string& error) { return ad(step["ad"].get<std::string>(), error); }

  // Ad outcomes: "reward" watches the rewarded video on screen to its end and
  // waits until its reward has been paid out; "close" waits until the
  // full-screen ad on screen can be closed and closes it (a rewarded video at
  // once, for no reward); "fail" and "ok" make the network fail every later
  // load and show, or work again.
  bool ad(const std::string& what, std::string& error) {
    if (what == "fail" || what == "ok") {
      ads_.setFailing(what == "fail");
      return true;
    }
    // A video asked for in the last frame opens at the next one.
    for (int i = 0; i < 2 && !ads_.fullScreenUp(); ++i) frames(1);
    if (!ads_.fullScreenUp())
      return (error = "no full-screen ad is on screen (none was loaded, or the network fails)", false);
    if (what == "close") {
      // The wait is bounded: with 5 s interstitials and a frame time of 0.1 it lasts at most 60
      // frames, one second more than the ad's own length.
      const long long limit = framesFor(ads_.settings().interstitialSeconds + 1, dt_);
      for (long long i = 0; i < limit && !ads_.closable(); ++i) frames(1);
      ads_.close();
      frames(1);
      return true;
    }
    // Only the reward path reaches this point; waiting for a payout from an interstitial would end
    // in a silent success.
    if (!ads_.rewardedUp())
      return (error = "the ad on screen is an interstitial, which pays no reward; close it", false);
    const long long limit = framesFor(ads_.settings().rewardedSeconds + 1, dt_);
    for (long long i = 0; i < limit && ads_.fullScreenUp(); ++i) frames(1);
    // At a frame time of 0.02 this runs 25 + 1 = 26 frames, counted from the frame in which the ad
    // left the screen.
    frames(framesFor(kRewardDelay, dt_) + 1);  // the placement pays half a second of game time after the reward
    return true;
  }
  static constexpr double kRewardDelay = 0.5;

  // Presses and releases the pointer over the button's centre, one frame
  // each, after checking that a pointer there would reach it.
  bool tap(const std::string& path, std::string& error) {
    engine::SceneObject* o = engine::resolveObject(world_, path, nullptr, error);
    if (!o) return false;
    if (!o->activeInHierarchy()) return (error = path + " is inactive", false);
    engine::Button* button = o->get<engine::Button>();
    if (!button) return (error = path + " has no Button", false);
    if (!button->isActiveAndEnabled()) return (error = "the Button on " + path + " is disabled", false);
    const engine::RectTransform* rect = o->get<engine::RectTransform>();
    if (!rect) return (error = path + " has no RectTransform to tap", false);
    auto& ui = world_.system<engine::Interface>();
    // The rectangle and the hit test below depend on the layout, so it is brought up to date
    // before either is used.
    ui.layout();
    const engine::Vec2 point = rect->screenRect().center();
    // Compares the very button found, so a second button lying over this one counts as a miss. The
    // message then names the frontmost object hit.
    if (ui.buttonAt(point) != button) {
      const auto hits = ui.raycast(point);
      error = path + " is not hit by the pointer at its centre" +
              (hits.empty() ? std::string(" (nothing there takes pointers)")
                            : " (" + engine::objectPath(hits.front()->object()) + " is in front)");
      return false;
    }
    if (!button->interactable) return (error = "the Button on " + path + " is not interactable", false);
    // A click needs a change from released to held; with the pointer already down, the press below
    // would not be a new one.
    if (held_) return (error = "the pointer is held; release it (\"press\": false) before a tap", false);
    setPointer(true, point);
    frames(1);
    // Something in the press frame may have moved or disabled the button.
    if (ui.pressedButton() != button) {
      // Lets go of the pointer even on failure, so held_ and the world's input do not stay
      // pressed.
      setPointer(false, position_);
      frames(1);
      return (error = "the press at the centre of " + path + " did not reach its Button", false);
    }
    // Released at the same point in a second frame, so a tap costs two frames of game time. The
    // pointer stays over the button afterwards, and a later press step without a pointer step
    // lands there.
    setPointer(false, point);
    frames(1);
    return true;
  }

  // The one component of a kind: the first active one in scene order.
  engine::Component* one(const std::string& kind, std::string& error) {
    const engine::ComponentType* type = engine::Registry::instance().find(kind);
    if (!type) return (error = "unknown component kind '" + kind + "'", nullptr);
    engine::Component* found = nullptr;
    world_.forEachObject([&](engine::SceneObject& o) {
      // forEachObject offers no early exit here, so once something is found the remaining objects
      // are skipped one by one. Objects about to be destroyed or inactive are passed over.
      if (found || o.markedForDestruction() || !o.activeInHierarchy()) return;
      for (const auto& c : o.components())
        if (type->isInstance(*c)) {
          found = c.get();
          return;
        }
    });
    if (!found) error = "no active " + kind + " in the scene";
    return found;
  }

  // "Kind.name" split at the first dot.
  static bool splitDot(const std::string& text, std::string& kind, std::string& name, std::string& error) {
    // Only the first dot splits: "A.b.c" gives kind "A" and name "b.c". An empty half, as in ".b"
    // or "A.", is an error.
    const size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
      return (error = "expected \"Kind.name\", got '" + text + "'", false);
    kind = text.substr(0, dot);
    name = text.substr(dot + 1);
    return true;
  }

  // On success c is the component that owns the field, needed to find the field's address. On
  // null, error is set and c must not be used, although it may already point at a component that
  // lacks the field.
  const engine::FieldInfo* field(const std::string& text, engine::Component*& c, std::string& error) {
    std::string kind, name;
    if (!splitDot(text, kind, name, error) || !(c = one(kind, error))) return nullptr;
    const engine::FieldInfo* f = c->type()->field(name);
    if (!f) error = kind + " has no field '" + name + "'";
    return f;
  }

  bool call(const Json& what, const Json& args, std::string& error) {
    std::string kind, name;
    engine::Component* c = nullptr;
    if (!splitDot(what.get<std::string>(), kind, name, error) || !(c = one(kind, error))) return false;
    const engine::OpInfo* op = c->type()->op(name);
    if (!op) return (error = kind + " has no operation '" + name + "'", false);
    engine::OpArg arg;
    // Null stands for "no argument given", which is what an operation without a parameter
    // requires.
    const Json* a = args.empty() ? nullptr : &args[0];
    bool ok = false;
    switch (op->arg) {
      case engine::ArgKind::None: ok = !a; break;
      case engine::ArgKind::Int:
        // The range is tested on the long long, before the cast to int could change the value. A
        // number written as 3.0 is not an integer to the JSON library and is refused.
        ok = a && a->is_number_integer() && a->get<long long>() >= std::numeric_limits<int>::min() &&
             a->get<long long>() <= std::numeric_limits<int>::max();
        if (ok) arg = static_cast<int>(a->get<long long>());
        break;
      case engine::ArgKind::Float:
        // Whole numbers are accepted too. The magnitude test keeps the double from overflowing
        // when it is narrowed to float.
        ok = a && a->is_number() && std::fabs(a->get<double>()) <= std::numeric_limits<float>::max();
        if (ok) arg = a->get<float>();
        break;
      case engine::ArgKind::Text:
        ok = a && a->is_string();
        if (ok) arg = a->get<std::string>();
        break;
    }
    // Indexed by the numeric value of ArgKind, so the texts must stay in the enum's order, and a
    // new kind needs an entry here and a case above.
    static const char* const wants[] = {"no argument", "one whole number", "one number", "one string"};
    if (!ok) return (error = kind + "." + name + " takes " + wants[static_cast<int>(op->arg)], false);
    op->invoke(*c, arg);
    return true;
  }

  // Fields are written one after another, and the first bad one ends the step; those written
  // before it keep their new values.
  bool set(const Json& values, std::string& error) {
    for (const auto& [key, value] : values.items()) {
      engine::Component* c = nullptr;
      const engine::FieldInfo* f = field(key, c, error);
      if (!f) return false;
      std::vector<std::string> problems;
      engine::ValueReader reader;
      reader.assets = &world_.assets();
      // The reader hands each reference to this callback, which resolves its path with the
      // component's own object as context. It captures locals by reference, so the reader must not
      // outlive this pass of the loop.
      reader.reference = [&](const engine::TypeDesc& d, void* slot, const std::string& path, const std::string& where) {
        std::string why;
        if (!engine::setReference(world_, d, slot, path, &c->object(), why)) problems.push_back(where + ": " + why);
      };
      engine::readValue(*f->type, f->address(*c), value, reader, key, problems);
      // Several problems may be collected, but only the first is reported.
      if (!problems.empty()) return (error = problems.front(), false);
    }
    return true;
  }

  bool until(const Json& what, double timeout, std::string& error) {
    const std::string text = what["field"].get<std::string>();
    const Json& wanted = what["equals"];
    const long long limit = framesFor(timeout, dt_);
    // Tests before running a frame, so a condition that already holds costs no time. A timeout of
    // 1 s at a frame time of 0.25 allows 4 frames and 5 tests, the last at i = 4.
    for (long long i = 0;; ++i) {
      engine::Component* c = nullptr;
      // Looked up again on each pass, since a frame may destroy the component or deactivate its
      // object, which would leave an old pointer stale. If nothing matches, the step fails at once
      // instead of waiting for the timeout.
      const engine::FieldInfo* f = field(text, c, error);
      if (!f) return false;
      const Json now = engine::writeValue(*f->type, f->address(*c));
      // Exact JSON equality without tolerance; an integer and a float of the same value, such as 1
      // and 1.0, compare equal.
      if (now == wanted) return true;
      if (i == limit) {
        error = text + " is " + now.dump() + ", not " + wanted.dump() + ", after " + Json(timeout).dump() + " s";
        return false;
      }
      frames(1);
    }
  }

  engine::World& world_;
  double dt_;
  engine::SimulatedAds& ads_;
  // This and position_ mirror the last pointer state sent to the world's input.
  bool held_ = false;
  engine::Vec2 position_;
  Json error_;
};

// The order is the order of the "a step needs one of" message.
const Scenario::StepKind Scenario::kSteps[] = {
    {"frames", nullptr, checkFrames, &Scenario::runFrames},     // runs N frames
    {"seconds", nullptr, checkSeconds, &Scenario::runSeconds},  // runs the frames S seconds take
    {"press", nullptr, checkPress, &Scenario::runPress},        // holds or releases the pointer
    {"tap", nullptr, checkTap, &Scenario::runTap},              // presses and releases over a button
    {"call", "args", checkCall, &Scenario::runCall},            // calls an operation
    {"until", "timeout", checkUntil, &Scenario::runUntil},      // runs frames until a field reads a value
    {"set", nullptr, checkSet, &Scenario::runSet},              // sets fields
    {"pointer", nullptr, checkPointer, &Scenario::runPointer},  // moves the pointer
    {"inspect", nullptr, checkInspect, &Scenario::runInspect},  // an edit as the inspector makes it
    {"ad", nullptr, checkAd, &Scenario::runAd},                 // an outcome of the ads network
};

const Scenario::StepKind* Scenario::kindOf(const Json& step) {
  // Returns the first match in table order; for a checked step it is also the only one.
  for (const StepKind& k : kSteps)
    if (step.contains(k.key)) return &k;
  return nullptr;
}

std::string Scenario::checkStep(const Json& step) {
  if (!step.is_object()) return "a step is an object such as {\"frames\": 10}, not " + describe(step);
  const StepKind* kind = nullptr;
  std::string keys;
  for (const StepKind& k : kSteps) {
    // Collects the key names while searching; the list is complete when no key matches, because
    // the loop then runs to its end.
    keys += (keys.empty() ? "" : ", ") + std::string(k.key);
    if (!step.contains(k.key)) continue;
    // The earlier table entry is named first: a step with "tap" and "press" reports "press" and
    // "tap", whatever their order in the script.
    if (kind) return std::string("a step has one action, not both \"") + kind->key + "\" and \"" + k.key + "\"";
    kind = &k;
  }
  if (!kind) return "a step needs one of " + keys;
  // Catches misspelt extras: "arg" beside "call" is an error instead of a call that silently runs
  // without its argument.
  for (const auto& [key, value] : step.items())
    if (key != kind->key && !(kind->extra && key == kind->extra))
      return "unknown key \"" + key + "\" in a \"" + kind->key + "\" step";
  return kind->check(step);
}

// Reports the registered fields of each component, on inactive objects as well. A kind with one
// instance gives the bare value; with two or more it gives a list in scene order, so the shape of
// an entry depends on the scene.
Json fieldsReport(engine::World& world) {
  // Exact kind name -> its instances in scene order.
  std::map<std::string, std::vector<engine::Component*>> byKind;
  world.forEachObject([&](engine::SceneObject& o) {
    for (const auto& c : o.components())
      if (c->type()) byKind[c->kind()].push_back(c.get());
  });
  Json out = Json::object();
  for (const auto& [kind, comps] : byKind) {
    // Grouping by exact kind lets the first instance's field list serve the whole group.
    for (const engine::FieldInfo& f : comps.front()->type()->fields) {
      Json values = Json::array();
      for (engine::Component* c : comps) values.push_back(engine::writeValue(*f.type, f.address(*c)));
      out[kind + "." + f.name] = comps.size() == 1 ? values[0] : values;
    }
  }
  return out;
}

// The entry each choice field picks, by object path and field
// ("Store/Hat2:StoreButton.hatNumber": "Crown"); fields keeps the numbers.
Json choicesReport(engine::World& world) {
  Json out = Json::object();
  std::map<std::string, int> seen;
  world.forEachObject([&](engine::SceneObject& o) {
    for (const auto& c : o.components()) {
      if (!c->type()) continue;
      for (const engine::FieldInfo& f : c->type()->fields) {
        const auto entry = f.choice.empty() ? std::nullopt : engine::chosenEntry(world, *c, f);
        // Fields without a choice list, and those for which no entry is found, are left out of the
        // report.
        if (!entry) continue;
        std::string key = engine::objectPath(o) + ":" + c->kind() + "." + f.name;
        // Keys must be unique in a JSON object: the first keeps its plain name, the second of the
        // same name gets " #2".
        if (const int n = ++seen[key]; n > 1) key += " #" + std::to_string(n);
        out[key] = *entry;
      }
    }
  });
  return out;
}

Json objectsReport(engine::World& world) {
  Json out = Json::object();
  std::map<std::string, int> seen;
  world.forEachObject([&](engine::SceneObject& o) {
    std::string key = engine::objectPath(o);
    if (const int n = ++seen[key]; n > 1) key += " #" + std::to_string(n);  // siblings of one name stay apart
    const engine::Vec3 p = o.position();
    Json entry = Json::object();
    // This is the object's own flag, so a child can read true here while an inactive parent keeps
    // it switched off.
    entry["active"] = o.activeSelf();
    entry["tag"] = o.tag;
    entry["position"] = {engine::shortestDouble(p.x), engine::shortestDouble(p.y), engine::shortestDouble(p.z)};
    out[key] = entry;
  });
  return out;
}

// Where every animation state machine is, and the states it went through.
Json animatorsReport(engine::World& world) {
  Json out = Json::object();
  world.forEachObject([&](engine::SceneObject& o) {
    const engine::Animator* a = o.get<engine::Animator>();
    if (!a) return;
    Json entry = Json::object();
    entry["state"] = a->currentState();
    entry["clip"] = a->currentClip();
    entry["time"] = engine::shortestDouble(a->stateTime());
    entry["fade"] = engine::shortestDouble(a->fadeWeight());
    Json bools = Json::object();
    for (const auto& [name, value] : a->bools()) bools[name] = value;
    entry["parameters"] = bools;
    Json history = Json::array();
    // The JSON library turns a braced list of pairs that start with strings into an object, so
    // each entry becomes {"state": ..., "frame": ...}.
    for (const auto& e : a->history()) history.push_back({{"state", e.state}, {"frame", e.frame}});
    entry["history"] = history;
    out[engine::objectPath(o)] = entry;
  });
  return out;
}

Json prefsReport(const engine::Prefs& prefs) {
  Json out = Json::object();
  for (const auto& [key, value] : prefs.values()) {
    // A value is either an int or a float; the int stays a whole number in the report, and the
    // float goes through shortestDouble.
    if (const int* i = std::get_if<int>(&value)) out[key] = *i;
    else out[key] = engine::shortestDouble(std::get<float>(value));
  }
  return out;
}

// Returns the exit code for bad use, so a caller can print the message and return in one
// statement.
int badUse(const std::string& message) {
  std::fprintf(stderr, "fizzjet: %s\n", message.c_str());
  return 2;
}

// Reads the script named on the command line; the problem with the arguments
// or the script, or empty.
std::string readScript(const Options& o, Json& steps) {
  if (o.scene.empty() || o.script.empty() || o.report.empty()) return "a scenario needs --scene, --script and --report";
  // The empty-name test above must come first, as this reads the first character. Any ".." is
  // refused, even inside a name such as "a..b".
  if (o.scene.find("..") != std::string::npos || o.scene[0] == '/')
    return "--scene takes a scene name under assets/scenes, not '" + o.scene + "'";
  std::string error;
  if (!engine::readJsonFile(o.script, steps, error)) return o.script + ": " + error;
  if (!steps.is_array()) return o.script + ": a script is a JSON list of steps";
  return {};
}

// Writes the --pref values; the first that is not a number, or empty.
std::string writePrefOverrides(const Options& o, engine::Prefs& prefs) {
  for (const auto& [key, text] : o.prefOverrides) {
    engine::Prefs::Value v;
    if (!parsePref(text, v)) return "--pref " + key + ": '" + text + "' is neither a whole number nor a number";
    if (const int* i = std::get_if<int>(&v)) prefs.setInt(key, *i);
    else prefs.setFloat(key, std::get<float>(v));
  }
  return {};
}

// Read once, after the script has ended, so the fields, objects and animators show the final
// state, while the log, events and haptics cover what was recorded along the way.
Json scenarioReport(engine::World& world, const engine::RecordingAnalytics& analytics,
                    const engine::RecordingVibrator& vibrator) {
  Json report = Json::object();
  report["prefs"] = prefsReport(world.prefs());
  report["log"] = world.log().lines();
  Json events = Json::array();
  for (const auto& e : analytics.events())
    events.push_back({{"name", e.name}, {"parameter", e.parameter}, {"value", e.value}, {"frame", e.frame}});
  report["events"] = events;
  Json haptics = Json::array();
  for (const auto& p : vibrator.pulses()) haptics.push_back({{"ms", p.milliseconds}, {"frame", p.frame}});
  report["haptics"] = haptics;
  report["fields"] = fieldsReport(world);
  report["choices"] = choicesReport(world);
  report["objects"] = objectsReport(world);
  report["animators"] = animatorsReport(world);
  report["timeScale"] = engine::shortestDouble(world.time().timeScale);
  const engine::Vec3 g = world.system<engine::PhysicsWorld>().gravity();
  report["gravity"] = {engine::shortestDouble(g.x), engine::shortestDouble(g.y), engine::shortestDouble(g.z)};
  return report;
}

}  // namespace

int runScenario(const Options& o) {
  Json steps;
  if (const std::string bad = readScript(o, steps); !bad.empty()) return badUse(bad);

  WorldSetup setup;
  setup.prefs = WorldSetup::fileAt(o.prefsPath);  // scenarios use memory prefs unless given a file
  setup.seed = o.seed;
  // The report dereferences the recording analytics and haptics, so recording is requested before
  // the setup is applied.
  setup.recordServices = true;
  engine::World world;
  if (!setup.apply(world)) return 2;
  // Overrides go in before the scene is loaded, so that the game finds them in the store from its
  // start.
  if (const std::string bad = writePrefOverrides(o, world.prefs()); !bad.empty()) return badUse(bad);
  GameServices services(world, {o.adsFail, o.remoteConfig});
  if (!loadNamedScene(world, o.scene)) return 2;

  services.settleFetches();  // remote values reach the game at its first frame, every run
  Scenario scenario(world, o.dt, services.ads());
  const bool ok = scenario.run(steps);
  // Built for a failed script too, so the state at the point of failure can be examined next to
  // the error.
  Json report = scenarioReport(world, *setup.analytics(), *setup.haptics());
  if (!ok) report["error"] = scenario.error();
  std::ofstream out(o.report, std::ios::binary | std::ios::trunc);
  out << report.dump(2) << "\n";
  // One test covers both opening and writing: a stream that failed to open ignores the output and
  // still reports failure at the flush.
  if (!out.flush()) return badUse(o.report + ": cannot be written");
  std::printf("scenario %s: %s after %llu frames\n", o.scene.c_str(), ok ? "ran" : "failed",
              static_cast<unsigned long long>(world.time().frameCount));
  // prefsSaved stands first in the && so that its warning is printed even when a step has failed.
  return prefsSaved(world) && ok ? 0 : 1;
}

}  // namespace app
