#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/core/system.h"
#include "engine/core/time.h"

namespace engine {

// Loads the scene with a build index into the world; returns false (after
// logging why) when it cannot.
using SceneSource = std::function<bool(World&, int buildIndex)>;

// Services by interface type, set by the app; not owned.
class Services {
 public:
  template <class I>
  void set(I* impl) {
    map_[std::type_index(typeid(I))] = impl;
  }
  template <class I>
  I* get() const {
    const auto it = map_.find(std::type_index(typeid(I)));
    return it == map_.end() ? nullptr : static_cast<I*>(it->second);
  }

 private:
  std::unordered_map<std::type_index, void*> map_;
};

// The scene graph and its loop.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- Objects
  SceneObject* create(std::string name, SceneObject* parent = nullptr);
  // Deep copy of original with its components' declared fields; references
  // inside the copied tree point at the copy. The copy is a root, placed at
  // position/rotation, with original's active flag.
  SceneObject* clone(const SceneObject& original, Vec3 position, Quat rotation);
  SceneObject* clone(const SceneObject& original);  // keeps the original's world placement
  // The same deep copy, put under parent (a root when null, a template part
  // when parent is one) with the original's local placement, and not activated.
  SceneObject* copyTree(const SceneObject& original, SceneObject* parent);
  // Marks for destruction at the end of the frame (with the object's subtree).
  void destroy(SceneObject* object);
  void destroy(Component* component);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  SceneObject* find(const std::string& path) const;  // "root/child/..." in the live scene
  // Calls f on every live object in scene order (depth first).
  void forEachObject(const std::function<void(SceneObject&)>& f) const;
  // The same until f returns true; whether it did.
  bool visitUntil(const std::function<bool(SceneObject&)>& f) const;
  // The same over the objects active in the hierarchy only, in scene order:
  // the subtree of an inactive object is passed over whole.
  bool visitActiveUntil(const std::function<bool(SceneObject&)>& f) const { return walkActive(f); }
  // The one component of a kind: the first active one in scene order, skipping
  // objects marked for destruction. It looks only at the live components of
  // the kinds that are a T, not through the scene.
  template <class T>
  T* findFirst() const {
    SceneObject* first = nullptr;
    for (const std::vector<Component*>& kind : byKind_) {
      // One class per list: its first component says whether they are all a T.
      const auto any = std::find_if(kind.begin(), kind.end(), [](const Component* c) { return c != nullptr; });
      if (any == kind.end() || !SceneObject::as<T>(*any)) continue;
      for (Component* c : kind)
        if (c && findable(*c) && (!first || before(c->object(), *first))) first = &c->object();
    }
    return first ? first->get<T>() : nullptr;
  }
  // Every component of a kind (the first on each object), on active objects
  // or not, in scene order, skipping objects marked for destruction.
  template <class T>
  std::vector<T*> findAll() const {
    std::vector<SceneObject*> objects;
    for (const std::vector<Component*>& kind : byKind_) {
      const auto any = std::find_if(kind.begin(), kind.end(), [](const Component* c) { return c != nullptr; });
      if (any == kind.end() || !SceneObject::as<T>(*any)) continue;
      for (Component* c : kind)
        if (c && !c->destroyed_ && !c->object_->doomed_) objects.push_back(c->object_);
    }
    std::sort(objects.begin(), objects.end(),
              [this](const SceneObject* a, const SceneObject* b) { return before(*a, *b); });
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    std::vector<T*> found;
    for (SceneObject* o : objects) found.push_back(o->get<T>());
    return found;
  }
  size_t objectCount() const;

  // ---- Templates (kept outside the live scene)
  SceneObject* createTemplate(std::string name);
  const std::vector<std::unique_ptr<SceneObject>>& templates() const { return templates_; }
  SceneObject* findTemplate(const std::string& path) const;

  // While one of these lives, components added to objects get no callbacks;
  // the scene loader and clone set fields first, then call activate().
  class BuildScope {
   public:
    explicit BuildScope(World& w) : w_(w) { ++w_.building_; }
    ~BuildScope() { --w_.building_; }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& w_;
  };

  // Makes created/enabled callbacks run for a freshly built tree that is
  // active: the scene loader builds first, then calls this once.
  void activate(SceneObject& root);

  // ---- Loop
  void frame(double realDt);
  const Time& time() const { return time_; }
  void setTimeScale(float scale) { time_.timeScale = scale; }
  void setFixedDeltaTime(float dt) { time_.fixedDeltaTime = dt; }
  // Sound falls silent while paused (a full-screen ad is up) and comes back after.
  void setAudioPaused(bool paused) { audioPaused_ = paused; }
  bool audioPaused() const { return audioPaused_; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }

  // ---- Shared facilities
  Log& log() { return log_; }
  Random& random() { return random_; }
  Prefs& prefs() { return *prefs_; }
  const Prefs& prefs() const { return *prefs_; }
  void setPrefs(Prefs* p) { prefs_ = p ? p : &memoryPrefs_; }
  Assets& assets() { return assets_; }
  Services& services() { return services_; }

  // The watched objects (SceneObject::watchMoves) whose world transform went
  // stale since the last call, each once; their world transforms are worked out
  // afresh here, so that the next change is noted too.
  void takeMoved(std::vector<SceneObject*>& out);

  // Systems, one per type, created on first use.
  template <class S>
  S& system() {
    const auto key = std::type_index(typeid(S));
    auto it = systemIndex_.find(key);
    if (it != systemIndex_.end()) return *static_cast<S*>(it->second);
    auto s = std::make_unique<S>(*this);
    S* raw = s.get();
    systemIndex_[key] = raw;
    systems_.push_back(std::move(s));
    return *raw;
  }
  template <class S>
  S* findSystem() const {
    const auto it = systemIndex_.find(std::type_index(typeid(S)));
    return it == systemIndex_.end() ? nullptr : static_cast<S*>(it->second);
  }

  // ---- Scenes
  void setScenes(std::vector<std::string> names, SceneSource source);
  const std::vector<std::string>& sceneNames() const { return sceneNames_; }
  // Replaces the scene at the end of the frame (at once outside a frame).
  void loadScene(int buildIndex);
  int activeScene() const { return activeScene_; }
  void dontDestroyOnLoad(SceneObject* object);
  // Destroys every object and template of the current scene now, except
  // those kept across loads.
  void unloadScene();

  // ---- Sequences (used by Component)
  void startSequence(Component& owner, const std::string& name, Sequence seq);
  void stopSequences(const Component& owner, const std::string* name);
  int runningSequences(const Component& owner, const std::string* name) const;
  size_t sequenceCount() const;

  // ---- Bookkeeping used by SceneObject and Component
  void refreshActivation(SceneObject& root);
  void componentAdded(Component& c);

 private:
  friend class SceneObject;
  template <class F>
  bool walkActive(F&& f) const {
    for (const auto& r : roots_)
      if (walkActive(*r, f)) return true;
    return false;
  }
  template <class F>
  static bool walkActive(SceneObject& o, F& f) {
    if (!o.active_ || o.templateRoot_) return false;
    if (f(o)) return true;
    for (const auto& c : o.children_)
      if (walkActive(*c, f)) return true;
    return false;
  }
  struct Running {
    Component* owner;
    std::string name;
    Sequence::Handle handle;
    bool stopped = false;
    bool resuming = false;
    bool finished = false;
  };
  void resume(Running& r);
  void runSequences();
  void destroyPending();
  void destroyNow(SceneObject& o);
  void finishComponent(Component& c);
  void setLive(Component& c, bool live);
  void runFirstFrames();
  void compact();
  // A component with a per-frame or per-step callback, and whether it is live: a
  // frame reads the flags one after another and only the live components.
  struct Callee {
    Component* component = nullptr;  // null once destroyed
    bool live = false;
  };
  // Whether findFirst may return it: on an object active in the scene and not doomed.
  static bool findable(const Component& c);
  // Whether a comes before b in a depth-first walk of the scene.
  bool before(const SceneObject& a, const SceneObject& b) const;
  static Component* componentOf(Component* c) { return c; }
  static Component* componentOf(const Callee& e) { return e.component; }
  template <class Entry>
  static void compactList(std::vector<Entry>& list, size_t Component::*slot);
  void doLoad(int buildIndex);
  std::unique_ptr<SceneObject> detach(SceneObject& o);
  void forgetMoved(SceneObject& o);

  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<std::unique_ptr<SceneObject>> templates_;
  std::vector<Component*> components_;           // creation order; null once destroyed
  std::vector<std::vector<Component*>> byKind_;  // the same by kind number, for findFirst
  std::vector<size_t> kindsWithHoles_;           // kind numbers of the lists with a null since the last compact()
  std::vector<Callee> framers_, steppers_;       // those of kinds with onFrame, onPhysicsStep; creation order
  std::vector<Component*> unstarted_;            // those waiting for their first frame, creation order; null once done
  bool firstFramesDue_ = false;                  // one of them went live since the last pass began
  bool listsHaveHoles_ = false;                  // a component was destroyed since the last compact()
  std::vector<std::unique_ptr<Running>> running_;
  std::vector<Ref<SceneObject>> pendingObjects_;
  std::vector<Ref<Component>> pendingComponents_;
  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, System*> systemIndex_;
  std::vector<SceneObject*> moved_;  // see takeMoved

  Time time_;
  double accumulator_ = 0;
  bool inFrame_ = false;
  bool audioPaused_ = false;
  int building_ = 0;
  Input input_;
  Log log_;
  Random random_;
  MemoryPrefs memoryPrefs_{&log_};
  Prefs* prefs_ = &memoryPrefs_;
  Assets assets_;
  Services services_;
  std::vector<std::string> sceneNames_;
  SceneSource sceneSource_;
  int activeScene_ = -1;
  int pendingScene_ = -1;
};

}  // namespace engine
