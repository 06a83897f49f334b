#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/media/animation_clip.h"

namespace engine {

class Mesh;
struct ModelData;

// A character's animation state machine, declared in scene data. Each state
// plays a clip of the model; transitions move between states when the named
// bool parameters and triggers hold; every change of state cross-fades from
// the pose shown at that moment over crossFade seconds. The pose moves the
// objects under the animator named like the clip's nodes (never the
// animator's own object, which physics and tweens place), every frame in
// game time, in every build, so it is the same for the same frames.
//
//   states:      "Name = Clip" loops the clip; "Name = Clip once" plays it
//                through and holds its last pose. The first state is where
//                the machine starts.
//   transitions: "From -> To: a, !b" fires when a is true (a bool parameter,
//                or a trigger, which firing consumes) and b false; "@done"
//                holds once the state's clip has played through. From "*" is
//                any state but To. The first that holds, in list order, fires;
//                one per frame.
class Animator : public Component {
  FIZZ_COMPONENT(Animator)
  static void reflect(Reflect<Animator>& r);

  Mesh* model = nullptr;  // the file whose clips the states play
  std::vector<std::string> states;
  std::vector<std::string> transitions;
  float crossFade = 0.15f;  // seconds

  void setBool(const std::string& name, bool value) { bools_[name] = value; }
  bool getBool(const std::string& name) const;
  void setInteger(const std::string& name, int value) { ints_[name] = value; }
  int getInteger(const std::string& name) const;
  void setFloat(const std::string& name, float value) { floats_[name] = value; }
  float getFloat(const std::string& name) const;
  void setTrigger(const std::string& name) { triggers_.insert(name); }  // stays set until consumed or reset
  void resetTrigger(const std::string& name) { triggers_.erase(name); }
  bool isTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }

  // Cross-fades to the named clip, looping, from its beginning; the clip
  // already playing goes on undisturbed. A state that plays the clip is
  // entered, so its transitions apply.
  void play(std::string clip);
  const std::string& currentClip() const { return clip_; }
  int playCount() const { return plays_; }

  // Where the machine is: the state's name (the clip's for a clip played by
  // name), seconds since it was entered, and how far the cross-fade into it
  // has come (1 once it is over).
  const std::string& currentState() const;
  float stateTime() const { return time_; }
  float fadeWeight() const;
  // The latest states entered (at most kHistory), oldest first, with the
  // frame on which each was entered.
  struct Entered {
    std::string state;
    uint64_t frame = 0;
  };
  static constexpr size_t kHistory = 512;
  const std::deque<Entered>& history() const { return history_; }

  const std::map<std::string, bool>& bools() const { return bools_; }
  const std::map<std::string, int>& integers() const { return ints_; }
  const std::map<std::string, float>& floats() const { return floats_; }
  const std::set<std::string>& triggers() const { return triggers_; }

  void validate(std::vector<std::string>& errors) const override;
  void onFrame() override;
  // Runs the machine by dt seconds and poses the nodes; the frame callback
  // calls it with the frame's game time.
  void advance(float dt);

 private:
  struct State {
    std::string name, clip;
    bool once = false;
  };
  struct Condition {
    std::string name;
    bool wanted = true;
    bool done = false;                   // "@done"
    mutable const bool* flag = nullptr;  // the bool parameter of that name, once it has been set
    mutable size_t boolsSeen = 0;        // how many parameters there were when it was last looked for
  };
  struct Transition {
    int from = -1;  // -1: any state
    int to = 0;
    std::vector<Condition> conditions;
  };
  struct Node {
    std::string name;
    Ref<SceneObject> object;
    NodePose rest;
    NodePose target;     // this frame's pose, worked out in place
    NodePose shown;      // the pose last set, the cross-fade applied
    NodePose from;       // the pose a cross-fade starts from
    bool fades = false;  // from holds what the node showed when the state was entered
  };
  // Parses states and transitions; false (with messages) when they are broken.
  bool parse(std::vector<State>& outStates, std::vector<Transition>& outTransitions,
             std::vector<std::string>& errors) const;
  void prepare();
  bool leaves(const Transition& t) const { return t.from >= 0 ? t.from == current_ : t.to != current_; }
  bool holds(const Transition& t) const;  // its conditions, for one that leaves the current state
  void enter(int state);
  const AnimationClip* clipOf(size_t state) const;  // the clip a state of graph_ plays, or null
  void pose();

  std::map<std::string, bool> bools_;
  std::map<std::string, int> ints_;
  std::map<std::string, float> floats_;
  std::set<std::string> triggers_;
  std::string clip_;
  int plays_ = 0;

  bool prepared_ = false;
  std::vector<State> graph_;
  std::vector<Transition> edges_;
  std::vector<Node> nodes_;                               // in the order of their names
  mutable std::shared_ptr<const ModelData> clipsFrom_;    // the model whose clips stateClips_ holds
  mutable std::vector<const AnimationClip*> stateClips_;  // by state, looked up by name once
  const AnimationClip* boundClip_ = nullptr;
  std::vector<NodePose*> channelPoses_;  // for each channel of boundClip_, its node's target (null: none)
  std::set<std::string> missing_;        // clips asked for and not found, reported once each
  int current_ = -1;
  float time_ = 0, fade_ = 0;
  // What the last pose was worked out for: the same state entered, clip,
  // moment and fade weight show the same pose again (a paused game, a clip
  // played once and held).
  bool posed_ = false;
  int posedPlays_ = 0;
  const AnimationClip* posedClip_ = nullptr;
  float posedTime_ = 0, posedWeight_ = 0;
  std::deque<Entered> history_;
};

}  // namespace engine
