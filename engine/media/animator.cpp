/*
 * Runs a state machine over animation clips and writes the resulting pose to scene objects. The
 * first advance or play parses the declarations and captures the driven objects with their rest
 * placement. Each advance then adds time, takes at most one transition and poses the nodes.
 * Entering a state restarts its clocks and saves the placement shown at that moment, from which
 * pose blends until the fade weight reaches 1.
 */
#include "engine/media/animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/core/world.h"
#include "engine/media/mesh.h"

namespace engine {

namespace {

// An absent name gives false or zero. It is searched with find, not operator[], so that a read
// adds no entry; holds relies on the size of bools_ changing only when a parameter is first set.
template <class M>
typename M::mapped_type lookup(const M& map, const std::string& name) {
  const auto it = map.find(name);
  return it == map.end() ? typename M::mapped_type{} : it->second;
}

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// Empty parts are kept: "a,,b" gives three and an empty string gives one. parse needs them to
// report an empty condition, and it also means two spaces before "once" make a state line
// malformed.
std::vector<std::string> split(const std::string& s, char by) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == by) {
      parts.push_back(trim(s.substr(start, i - start)));
      start = i + 1;
    }
  return parts;
}

constexpr const char* kDone = "@done";

// Calls f for every object under root, root itself left out.
void collect(const SceneObject& root, const std::function<void(SceneObject&)>& f) {
  for (const auto& c : root.children()) {
    f(*c);
    collect(*c, f);
  }
}

}  // namespace

void Animator::reflect(Reflect<Animator>& r) {
  r.FIZZ_FIELD(Animator::model)
      .FIZZ_FIELD(Animator::states)
      .FIZZ_FIELD(Animator::transitions)
      .FIZZ_FIELD(Animator::crossFade);
  r.op("Play", &Animator::play);
}

bool Animator::getBool(const std::string& name) const { return lookup(bools_, name); }
int Animator::getInteger(const std::string& name) const { return lookup(ints_, name); }
float Animator::getFloat(const std::string& name) const { return lookup(floats_, name); }

bool Animator::parse(std::vector<State>& outStates, std::vector<Transition>& outTransitions,
                     std::vector<std::string>& errors) const {
  // The caller's list may already hold messages, so success means that none were added here.
  const size_t before = errors.size();
  std::map<std::string, int> index;
  for (const std::string& line : states) {
    const size_t eq = line.find('=');
    const std::vector<std::string> clip =
        eq == std::string::npos ? std::vector<std::string>{} : split(trim(line.substr(eq + 1)), ' ');
    State s;
    s.name = eq == std::string::npos ? "" : trim(line.substr(0, eq));
    const bool shaped =
        !s.name.empty() && (clip.size() == 1 || (clip.size() == 2 && clip[1] == "once")) && !clip[0].empty();
    if (!shaped) {
      errors.push_back("states: '" + line + "' is not 'Name = Clip' or 'Name = Clip once'");
      continue;
    }
    s.clip = clip[0];
    s.once = clip.size() == 2;
    // The index is the position in outStates, not the line number, because malformed lines are
    // skipped. A duplicate is still appended, while its name keeps pointing at the first.
    if (!index.emplace(s.name, int(outStates.size())).second)
      errors.push_back("states: '" + s.name + "' is declared twice");
    outStates.push_back(s);
  }
  for (const std::string& line : transitions) {
    const size_t arrow = line.find("->");
    const size_t colon = line.find(':');
    const std::string where = "transitions: '" + line + "'";
    if (arrow == std::string::npos || (colon != std::string::npos && colon < arrow)) {
      errors.push_back(where + " is not 'From -> To: conditions'");
      continue;
    }
    const std::string from = trim(line.substr(0, arrow));
    // For "Idle -> Run: fast" the arrow is at 5 and the colon at 11, so four characters from 7 are
    // taken and trimmed to "Run".
    const std::string to =
        trim(line.substr(arrow + 2, colon == std::string::npos ? std::string::npos : colon - arrow - 2));
    Transition t;
    if (from != "*") {
      const auto it = index.find(from);
      if (it == index.end()) errors.push_back(where + ": there is no state '" + from + "'");
      else t.from = it->second;
    }
    const auto it = index.find(to);
    if (it == index.end()) errors.push_back(where + ": there is no state '" + to + "'");
    else t.to = it->second;
    if (colon != std::string::npos)
      for (const std::string& c : split(line.substr(colon + 1), ',')) {
        const bool negated = !c.empty() && c[0] == '!';
        const std::string name = trim(negated ? c.substr(1) : c);
        // "!@done" is accepted too, and holds while the clip has not yet played through.
        if (name.empty()) errors.push_back(where + ": an empty condition");
        else t.conditions.push_back({name, !negated, name == kDone});
      }
    outTransitions.push_back(std::move(t));
  }
  return errors.size() == before;
}

void Animator::validate(std::vector<std::string>& errors) const {
  std::vector<State> s;
  std::vector<Transition> t;
  if (!parse(s, t, errors)) return;
  // Without declared states there is nothing to check; clips can still be started by name through
  // play.
  if (s.empty()) return;
  if (!model || !model->model) {
    errors.push_back("states play clips of a model, and model names no model file");
    return;
  }
  // Written as a negation so that NaN is reported as well.
  if (!(crossFade >= 0)) errors.push_back("crossFade must be 0 or more seconds");
  for (const State& st : s)
    if (!model->model->clip(st.clip))
      errors.push_back("state '" + st.name + "': " + model->file + " has no clip '" + st.clip + "'");
  // A node name must find one object, or the pose would land on a guess.
  std::map<std::string, int> names;
  collect(object(), [&](SceneObject& o) { ++names[o.name]; });
  std::set<std::string> reported;
  for (const AnimationClip& c : model->model->clips)
    for (const ClipChannel& ch : c.channels)
      if (names[ch.node] > 1 && reported.insert(ch.node).second)
        errors.push_back("clip '" + c.name + "' moves '" + ch.node + "', and " + std::to_string(names[ch.node]) +
                         " objects under the animator have that name");
}

// Runs once, so objects added or renamed under the animator later are not picked up, and the rest
// pose is the placement at this first call.
void Animator::prepare() {
  if (prepared_) return;
  prepared_ = true;
  std::vector<std::string> ignored;  // the scene loader has reported them
  if (!parse(graph_, edges_, ignored)) {
    // Both lists go together, since edges hold indices into graph_. The machine then stays idle
    // until play adds a state.
    graph_.clear();
    edges_.clear();
  }
  if (model && model->model) {
    std::set<std::string> driven;
    for (const AnimationClip& c : model->model->clips)
      for (const ClipChannel& ch : c.channels) driven.insert(ch.node);
    std::map<std::string, SceneObject*> found;  // the first object of each driven name
    collect(object(), [&](SceneObject& o) {
      if (driven.count(o.name)) found.emplace(o.name, &o);
    });
    // Walking the map yields nodes in name order, which the binary search in pose requires. nodes_
    // must not grow afterwards, because channelPoses_ points into it.
    for (const auto& [name, o] : found)
      nodes_.push_back({name, o, {o->localPosition(), o->localRotation(), o->localScale()}});
  }
  if (!graph_.empty() && current_ < 0) enter(0);
}

const AnimationClip* Animator::clipOf(size_t state) const {
  if (!model || !model->model) return nullptr;
  // A different model drops all cached clip pointers. Holding the shared pointer keeps the old
  // data alive until then, and states appended by play are looked up when first asked for.
  if (clipsFrom_ != model->model) {
    clipsFrom_ = model->model;
    stateClips_.clear();
  }
  while (stateClips_.size() <= state) stateClips_.push_back(clipsFrom_->clip(graph_[stateClips_.size()].clip));
  return stateClips_[state];
}

void Animator::enter(int state) {
  // The fade starts from what is shown now, so a change in the middle of
  // another fade does not jump.
  for (Node& node : nodes_) {
    const SceneObject* o = node.object.get();
    node.fades = o != nullptr;
    if (o) node.from = {o->localPosition(), o->localRotation(), o->localScale()};
  }
  const bool first = current_ < 0;
  current_ = state;
  boundClip_ = nullptr;  // the state's clip is bound to the nodes at its first pose
  time_ = 0;
  // The very first state has nothing to fade from, so its fade starts complete and the weight is 1
  // at once.
  fade_ = first ? crossFade : 0;
  clip_ = graph_[size_t(state)].clip;
  // Counted even when the same clip is entered again, which tells pose that its stored result is
  // out of date.
  ++plays_;
  history_.push_back({graph_[size_t(state)].name, world().time().frameCount});
  if (history_.size() > kHistory) history_.pop_front();
}

void Animator::play(std::string clip) {
  prepare();
  // This also covers a "once" clip that has finished: asking for it again does not restart it.
  if (current_ >= 0 && graph_[size_t(current_)].clip == clip) return;
  if (model && model->model && !model->model->clip(clip) && missing_.insert(clip).second)
    world().log().write("Animator on " + object().path() + ": " + model->file + " has no clip '" + clip + "'");
  int state = -1;
  for (size_t i = 0; i < graph_.size() && state < 0; ++i)
    if (graph_[i].clip == clip) state = int(i);
  if (state < 0) {
    // Appending leaves the indices in edges_ valid. No declared transition names this state as its
    // source, so only those from "*" can leave it.
    graph_.push_back({clip, clip, false});
    state = int(graph_.size()) - 1;
  }
  enter(state);
}

const std::string& Animator::currentState() const {
  static const std::string none;
  return current_ < 0 ? none : graph_[size_t(current_)].name;
}

// With crossFade 0.15, 0.06 seconds after entry gives 0.4; a zero crossFade switches at once and
// avoids the division.
float Animator::fadeWeight() const { return crossFade > 0 ? std::min(1.0f, fade_ / crossFade) : 1.0f; }

bool Animator::holds(const Transition& t) const {
  for (const Condition& c : t.conditions) {
    bool value;
    if (c.done) {
      const AnimationClip* clip = clipOf(size_t(current_));
      // A missing clip counts as played through, so the state is not stuck. time_ is not wrapped
      // for loops, so this stays true after the first pass.
      value = !clip || time_ >= clip->duration;
    } else {
      // Map entries do not move on insertion, so the pointer can be kept. A failed search is
      // repeated only once the number of parameters has changed.
      if (!c.flag && c.boolsSeen != bools_.size()) {  // a parameter, once set, stays in the map
        c.boolsSeen = bools_.size();
        if (const auto it = bools_.find(c.name); it != bools_.end()) c.flag = &it->second;
      }
      value = (c.flag && *c.flag) || isTriggerSet(c.name);
    }
    if (value != c.wanted) return false;
  }
  return true;
}

void Animator::onFrame() { advance(world().time().deltaTime); }

void Animator::advance(float dt) {
  prepare();
  if (current_ < 0) return;
  time_ += dt;
  fade_ += dt;
  for (const Transition& t : edges_) {
    if (!leaves(t) || !holds(t)) continue;
    // Only triggers that were required to be set are consumed, and only when the whole transition
    // fires; a failed one leaves them set.
    for (const Condition& c : t.conditions)
      if (c.wanted) triggers_.erase(c.name);
    enter(t.to);
    break;
  }
  pose();
}

void Animator::pose() {
  const State& s = graph_[size_t(current_)];
  const AnimationClip* clip = clipOf(size_t(current_));
  // At 1.25 seconds a clip of 0.5 loops to 0.25, while a "once" clip holds at 0.5. A clip without
  // length is kept away from fmod, which would give NaN.
  const float t = !clip || clip->duration <= 0 ? 0
                  : s.once                     ? std::min(time_, clip->duration)
                                               : std::fmod(time_, clip->duration);
  const float w = fadeWeight();
  const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };  // bit for bit
  const bool again =
      posed_ && posedPlays_ == plays_ && posedClip_ == clip && same(posedTime_, t) && same(posedWeight_, w);
  if (!again) {
    // Starting from rest returns any property the clip has no channel for to its rest value,
    // instead of leaving what an earlier clip set.
    for (Node& node : nodes_) node.target = node.rest;
    if (clip) {
      if (clip != boundClip_) {
        boundClip_ = clip;
        channelPoses_.clear();
        for (const ClipChannel& c : clip->channels) {
          const auto it = std::lower_bound(nodes_.begin(), nodes_.end(), c.node,
                                           [](const Node& n, const std::string& name) { return n.name < name; });
          channelPoses_.push_back(it == nodes_.end() || it->name != c.node ? nullptr : &it->target);
        }
      }
      // sample passes references to the elements of channels, so the address difference is the
      // channel's index into channelPoses_.
      clip->sample(t, [&](const ClipChannel& c) { return channelPoses_[size_t(&c - clip->channels.data())]; });
    }
    for (Node& node : nodes_) {
      if (!node.object) continue;
      // Right after a change the weight is 0 and the node shows exactly its saved pose. A node
      // without a saved pose takes the target directly.
      node.shown = w < 1 && node.fades ? blend(node.from, node.target, w) : node.target;
    }
    posed_ = true;
    posedPlays_ = plays_;
    posedClip_ = clip;
    posedTime_ = t;
    posedWeight_ = w;
  }
  // Set again even when worked out before: something else may have moved a node since.
  for (Node& node : nodes_) {
    SceneObject* o = node.object.get();
    if (!o) continue;
    o->setLocalPosition(node.shown.position);
    o->setLocalRotation(node.shown.rotation);
    o->setLocalScale(node.shown.scale);
  }
}

}  // namespace engine
