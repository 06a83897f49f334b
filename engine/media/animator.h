#pragma once
#include <map>
#include <set>
#include <string>

#include "engine/core/scene_object.h"

namespace engine {

// A character's animation state machine as the game drives it: named
// parameters and named clips. The graph that turns them into motion is the
// backend's; headless keeps the values. A parameter never set reads false/0.
class Animator : public Component {
  FIZZ_COMPONENT(Animator)
  static void reflect(Reflect<Animator>& r);

  void setBool(const std::string& name, bool value) { bools_[name] = value; }
  bool getBool(const std::string& name) const;
  void setInteger(const std::string& name, int value) { ints_[name] = value; }
  int getInteger(const std::string& name) const;
  void setFloat(const std::string& name, float value) { floats_[name] = value; }
  float getFloat(const std::string& name) const;
  void setTrigger(const std::string& name) { triggers_.insert(name); }  // stays set until consumed or reset
  void resetTrigger(const std::string& name) { triggers_.erase(name); }
  bool isTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }

  void play(std::string clip);  // starts the named clip from its beginning
  const std::string& currentClip() const { return clip_; }
  int playCount() const { return plays_; }

  const std::map<std::string, bool>& bools() const { return bools_; }
  const std::map<std::string, int>& integers() const { return ints_; }
  const std::map<std::string, float>& floats() const { return floats_; }
  const std::set<std::string>& triggers() const { return triggers_; }

 private:
  std::map<std::string, bool> bools_;
  std::map<std::string, int> ints_;
  std::map<std::string, float> floats_;
  std::set<std::string> triggers_;
  std::string clip_;
  int plays_ = 0;
};

}  // namespace engine
