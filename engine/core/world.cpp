/*
 * Drives the scene: holds the object trees, calls components and systems in a fixed order each
 * frame, runs sequences, and destroys objects and loads scenes. Components are entered in flat
 * lists and remember their slots there. Destruction only empties those slots, and compact closes
 * the gaps later, so loops by index survive callbacks that add or remove. Activation goes through
 * refreshActivation, which does nothing while building_ is above zero, so a copied tree wakes up
 * only when it is complete. Requests made during a frame to destroy or to load are queued until
 * its callbacks are over.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/core/assert.h"

namespace engine {

namespace {

void collect(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (const auto& c : o.children()) collect(*c, out);
}

}  // namespace

World::World() = default;

World::~World() {
  // Sequences are coroutines of components, so their frames go while the components still exist.
  for (auto& r : running_) {
    if (r->handle) r->handle.destroy();
  }
  running_.clear();
  while (!roots_.empty()) destroyNow(*roots_.back());
  // Templates never went live and get no callbacks. Systems go last because destroyNow calls their
  // hooks for every root.
  templates_.clear();
  systems_.clear();
}

// ---- Objects ----------------------------------------------------------------

void World::takeMoved(std::vector<SceneObject*>& out) {
  out.clear();
  // The caller gets the whole list, and its own emptied vector takes in the next moves.
  std::swap(out, moved_);
  for (SceneObject* o : out) {
    o->noted_ = false;
    // touch returns early on a stale object, so the transform is made fresh here to have the next
    // change noted again.
    o->worldCached();
  }
}

// The object must be in the list, since erasing end() is undefined; the destructor calls this only
// while noted_ is set.
void World::forgetMoved(SceneObject& o) { moved_.erase(std::find(moved_.begin(), moved_.end(), &o)); }

SceneObject* World::create(std::string name, SceneObject* parent) {
  auto o = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject* raw = o.get();
  // A new object starts stale and has no components, so setting the parent directly needs neither
  // touch nor refreshActivation.
  raw->parent_ = parent;
  if (parent) parent->children_.push_back(std::move(o));
  else roots_.push_back(std::move(o));
  return raw;
}

SceneObject* World::createTemplate(std::string name) {
  auto o = std::make_unique<SceneObject>(*this, std::move(name));
  o->templateRoot_ = true;
  SceneObject* raw = o.get();
  templates_.push_back(std::move(o));
  return raw;
}

SceneObject* World::clone(const SceneObject& original) {
  return clone(original, original.position(), original.rotation());
}

SceneObject* World::clone(const SceneObject& original, Vec3 position, Quat rotation) {
  SceneObject* root = nullptr;
  {
    // Holds activation back until the pose below is set, so that onCreated and onEnabled already
    // see the copy in its place.
    BuildScope scope(*this);
    root = copyTree(original, nullptr);
    // The copy is a root, so its local position and rotation are its world ones.
    root->localPos_ = position;
    root->localRot_ = rotation.normalized();
    root->touch();
  }
  activate(*root);
  return root;
}

// Copies in two passes: first all nodes and components, noting which copy belongs to which
// original, then the field values. A field may refer to an object or component that comes later in
// the tree, so no value can be remapped before every copy exists.
SceneObject* World::copyTree(const SceneObject& original, SceneObject* parent) {
  BuildScope scope(*this);
  std::unordered_map<const Tracked*, Tracked*> copies;
  std::vector<std::pair<const Component*, Component*>> pairs;
  SceneObject* root = nullptr;
  // A std::function rather than a plain lambda, because it calls itself for the children.
  std::function<void(const SceneObject&, SceneObject*)> copyNode = [&](const SceneObject& src, SceneObject* to) {
    SceneObject* dst = create(src.name, to);
    // The first node made is the top of the copy; the recursive calls leave root alone.
    if (!root) root = dst;
    copies[&src] = dst;
    dst->tag = src.tag;
    dst->active_ = src.active_;
    dst->localPos_ = src.localPos_;
    dst->localRot_ = src.localRot_;
    dst->localScale_ = src.localScale_;
    for (const auto& c : src.components_) {
      if (c->destroyed_) continue;
      const ComponentType* type = c->type();
      // Without a registered type there is neither a way to create the copy nor a field list, so
      // the component is left out and the rest of the tree is still copied.
      if (!type) {
        log_.write(std::string("Cannot clone a component of unregistered kind ") + c->kind() + " on " + src.path());
        continue;
      }
      Component* copy = dst->attach(type->create());
      copy->enabled_ = c->enabled_;
      copies[c.get()] = copy;
      pairs.emplace_back(c.get(), copy);
    }
    for (const auto& ch : src.children_) copyNode(*ch, dst);
  };
  copyNode(original, parent);
  const Remap remap = [&](Tracked* t) -> Tracked* {
    // A target outside the copied tree has no copy, and null tells copyValue so.
    const auto it = copies.find(t);
    return it == copies.end() ? nullptr : it->second;
  };
  for (auto [src, dst] : pairs) {
    for (const FieldInfo& f : dst->type()->fields) {
      copyValue(*f.type, f.address(*dst), f.address(const_cast<Component&>(*src)), remap);
    }
  }
  return root;
}

void World::destroy(SceneObject* object) {
  if (!object || object->doomed_) return;
  std::vector<SceneObject*> all;
  collect(*object, all);
  // The whole subtree is marked at once, so lookups skip it from now on although it lives until
  // destroyPending. A second request for any object in it then returns early.
  for (SceneObject* o : all) o->doomed_ = true;
  pendingObjects_.emplace_back(object);
}

void World::destroy(Component* component) {
  if (!component || component->destroyed_) return;
  // The component is not marked, so it keeps getting callbacks until the queue is worked off. It
  // may be queued twice; destroyPending skips an entry that is already gone.
  pendingComponents_.emplace_back(component);
}

namespace {
// Visits a parent before its children and stops at the first true. The child lists are iterated in
// place, so f must not add, move or remove objects.
template <class F>
bool walkUntil(SceneObject& o, const F& f) {
  if (f(o)) return true;
  for (const auto& c : o.children())
    if (walkUntil(*c, f)) return true;
  return false;
}
template <class F>
bool walkRootsUntil(const std::vector<std::unique_ptr<SceneObject>>& roots, const F& f) {
  for (const auto& r : roots)
    if (walkUntil(*r, f)) return true;
  return false;
}
}  // namespace

bool World::visitUntil(const std::function<bool(SceneObject&)>& f) const { return walkRootsUntil(roots_, f); }

void World::forEachObject(const std::function<void(SceneObject&)>& f) const {
  walkRootsUntil(roots_, [&](SceneObject& o) {
    f(o);
    return false;
  });
}

// Counts inactive objects and those waiting for destruction too, but not templates.
size_t World::objectCount() const {
  size_t n = 0;
  walkRootsUntil(roots_, [&](SceneObject&) {
    ++n;
    return false;
  });
  return n;
}

namespace {
// Goes down one level per name: "A/B" looks for A in the list, then for B among A's children. It
// follows only the first match on each level, so if two roots are called A and only the second has
// a B, the answer is null.
SceneObject* findIn(const std::vector<std::unique_ptr<SceneObject>>& list, const std::string& path) {
  size_t start = 0;
  const std::vector<std::unique_ptr<SceneObject>>* level = &list;
  SceneObject* found = nullptr;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    found = nullptr;
    for (const auto& o : *level)
      if (o->name == part && !o->markedForDestruction()) {
        found = o.get();
        break;
      }
    if (!found) return nullptr;
    if (slash == std::string::npos) return found;
    level = &found->children();
    start = slash + 1;
  }
  return found;
}
}  // namespace

bool World::findable(const Component& c) {
  return !c.destroyed_ && !c.object_->doomed_ && c.object_->activeInHierarchy();
}

bool World::before(const SceneObject& a, const SceneObject& b) const {
  // Each one's line of ancestors, from its root down to itself.
  const auto line = [](const SceneObject& o) {
    std::vector<const SceneObject*> up;
    for (const SceneObject* p = &o; p; p = p->parent_) up.push_back(p);
    std::reverse(up.begin(), up.end());
    return up;
  };
  const std::vector<const SceneObject*> la = line(a), lb = line(b);
  // For A/B/C and A/D the lines part at index 1, so B and D are looked up in A's child list.
  size_t i = 0;
  while (i < la.size() && i < lb.size() && la[i] == lb[i]) ++i;
  if (i == la.size() || i == lb.size()) return la.size() < lb.size();  // an ancestor comes before its subtree
  // Siblings under the same parent (or both roots): the one listed first.
  const auto& list = i == 0 ? roots_ : la[i - 1]->children_;
  for (const auto& o : list) {
    if (o.get() == la[i]) return true;
    if (o.get() == lb[i]) return false;
  }
  // Reached when neither is in the list, as for two template roots, since only roots_ is searched
  // at the top level.
  return false;
}

SceneObject* World::find(const std::string& path) const { return findIn(roots_, path); }
SceneObject* World::findTemplate(const std::string& path) const { return findIn(templates_, path); }

// ---- Activation -------------------------------------------------------------

void World::componentAdded(Component& c) {
  const ComponentType* type = c.type();  // kinds not registered (some tests' own) get every call
  c.hearsContacts_ = !type || type->onContacts;
  if (c.hearsContacts_) c.object().hearsContacts_ = true;
  if (c.object().isTemplate()) {
    // A slot beyond any list size makes the slot test in finishComponent fail, so it leaves
    // components_ alone.
    c.slot_ = SIZE_MAX;  // templates are never live
    return;
  }
  c.slot_ = components_.size();
  components_.push_back(&c);
  if (c.kindNumber_ >= byKind_.size()) byKind_.resize(c.kindNumber_ + 1);
  c.kindSlot_ = byKind_[c.kindNumber_].size();
  byKind_[c.kindNumber_].push_back(&c);
  unstarted_.push_back(&c);
  if (!type || type->onFrame) {
    // The entry carries its own copy of the live flag, so the frame loop can pass over idle
    // components without reading them; setLive keeps the two equal.
    c.frameSlot_ = framers_.size();
    framers_.push_back({&c, c.live_});
  }
  if (!type || type->onPhysicsStep) {
    c.stepSlot_ = steppers_.size();
    steppers_.push_back({&c, c.live_});
  }
  // Comes after the list entries, because this can already call onCreated and onEnabled, and
  // setLive has to find the entries to update them.
  if (building_ == 0) refreshActivation(c.object());
}

void World::activate(SceneObject& root) { refreshActivation(root); }

void World::setLive(Component& c, bool live) {
  if (c.live_ == live) return;
  // Set before the callback, so a nested call asking for the same state returns at once.
  c.live_ = live;
  // A component may be missing from either list, so a slot counts only if the entry there really
  // names this component.
  for (auto [list, slot] : {std::pair{&framers_, c.frameSlot_}, std::pair{&steppers_, c.stepSlot_}})
    if (slot < list->size() && (*list)[slot].component == &c) (*list)[slot].live = live;
  if (live && !c.started_) firstFramesDue_ = true;
  if (live) c.onEnabled();
  else c.onDisabled();
}

void World::refreshActivation(SceneObject& root) {
  if (building_ > 0) return;
  std::vector<SceneObject*> objects;
  collect(root, objects);
  // Gathered up front and held as Refs, because the callbacks below may add, move or destroy
  // components while the loop runs.
  std::vector<Ref<Component>> comps;
  for (SceneObject* o : objects)
    for (const auto& c : o->components_) comps.emplace_back(c.get());
  for (const Ref<Component>& ref : comps) {
    Component* c = ref.get();
    if (!c || c->destroyed_) continue;
    // Asked again for each component, since a callback of an earlier one may have switched the
    // object off.
    const bool objectActive = c->object_->activeInHierarchy() && !c->object_->doomed_;
    // onCreated runs once, the first time the object is active, even if the component itself is
    // disabled.
    if (objectActive && !c->created_) {
      c->created_ = true;
      c->onCreated();
      if (!ref) continue;
    }
    if (!objectActive && c->created_) stopSequences(*c, nullptr);  // an inactive object runs no sequences
    setLive(*c, objectActive && c->enabled_);
  }
}

// ---- Loop -------------------------------------------------------------------

void World::runFirstFrames() {
  if (!firstFramesDue_) return;        // most frames: those waiting are on inactive objects
  firstFramesDue_ = false;             // one going live during the pass sets it again
  const size_t n = unstarted_.size();  // those added by a first frame wait for the next pass
  bool started = false;
  for (size_t i = 0; i < n; ++i) {
    Component* c = unstarted_[i];
    if (c && c->live_) {
      // Emptied in place rather than erased, so the indexes of this pass hold; the gaps are closed
      // once after the loop.
      unstarted_[i] = nullptr;
      c->started_ = true;
      started = true;
      c->onFirstFrame();
    }
  }
  if (started) unstarted_.erase(std::remove(unstarted_.begin(), unstarted_.end(), nullptr), unstarted_.end());
}

void World::frame(double realDt) {
  FIZZ_ASSERT(!inFrame_, "World::frame called from inside a frame");
  inFrame_ = true;
  time_.frameCount++;
  time_.unscaledDeltaTime = static_cast<float>(realDt);
  time_.realtime += realDt;
  input_.sample();
  for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->frameStart();  // by index: hooks may create systems

  const double dt = realDt * time_.timeScale;
  time_.deltaTime = static_cast<float>(dt);
  time_.time += dt;

  // Components present since an earlier frame start before their first step.
  runFirstFrames();

  // Game time is saved up and spent in fixed steps: with steps of 0.02, a frame of 0.05 runs two
  // and leaves about 0.01 for the next frame.
  accumulator_ += dt;
  int steps = 0;
  // The small margin keeps rounding from putting a due step off by a frame. The time scale is read
  // on every turn, so a step that sets it to 0 ends the stepping.
  while (time_.timeScale > 0 && accumulator_ + 1e-9 >= time_.fixedDeltaTime) {
    // With steps of 0.02 and a limit of 5, a frame of 0.2 runs five steps and gives up the
    // remaining 0.1.
    if (steps == time_.maxStepsPerFrame) {
      accumulator_ = 0;  // drop the backlog rather than spiral
      break;
    }
    accumulator_ -= time_.fixedDeltaTime;
    time_.inPhysicsStep = true;
    // Physics callbacks read the step length as deltaTime; the frame's own value is put back after
    // the step.
    time_.deltaTime = time_.fixedDeltaTime;
    // The count is taken first, so a component added by a callback waits for the next step.
    const size_t n = steppers_.size();
    for (size_t i = 0; i < n; ++i) {
      const Callee& e = steppers_[i];
      if (e.live && e.component->started_) e.component->onPhysicsStep();
    }
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->physicsStep(time_.fixedDeltaTime);
    time_.inPhysicsStep = false;
    time_.deltaTime = static_cast<float>(dt);
    ++steps;
  }

  // Components that went live during the physics steps get their first frame before their first
  // onFrame.
  runFirstFrames();
  const size_t n = framers_.size();
  for (size_t i = 0; i < n; ++i) {
    const Callee& e = framers_[i];
    if (e.live && e.component->started_) e.component->onFrame();
  }

  runSequences();
  for (size_t si = 0; si < systems_.size(); ++si)
    systems_[si]->afterSequences(static_cast<float>(dt), static_cast<float>(realDt));
  destroyPending();
  // Compacting changes slots, so it has to wait until no loop over the lists is running.
  compact();
  inFrame_ = false;
  if (pendingScene_ >= 0) {
    const int index = pendingScene_;
    // Cleared before loading, so that the request is not carried out again next frame.
    pendingScene_ = -1;
    doLoad(index);
  }
}

// ---- Destruction ------------------------------------------------------------

void World::finishComponent(Component& c) {
  if (c.destroyed_) return;
  // Stopped on both sides of onDestroyed: the component is not yet marked destroyed there, so the
  // callback could still start a new sequence.
  stopSequences(c, nullptr);
  // A component whose object was never active had no onCreated and so gets no onDestroyed.
  if (c.created_) c.onDestroyed();
  stopSequences(c, nullptr);
  for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->componentDestroyed(c);
  c.destroyed_ = true;
  listsHaveHoles_ = true;
  if (c.slot_ < components_.size() && components_[c.slot_] == &c) components_[c.slot_] = nullptr;
  if (c.kindNumber_ < byKind_.size()) {
    std::vector<Component*>& kind = byKind_[c.kindNumber_];
    if (c.kindSlot_ < kind.size() && kind[c.kindSlot_] == &c) {
      kind[c.kindSlot_] = nullptr;
      kindsWithHoles_.push_back(c.kindNumber_);
    }
  }
  if (c.frameSlot_ < framers_.size() && framers_[c.frameSlot_].component == &c) framers_[c.frameSlot_] = {};
  if (c.stepSlot_ < steppers_.size() && steppers_[c.stepSlot_].component == &c) steppers_[c.stepSlot_] = {};
  if (!c.started_) {
    // unstarted_ keeps no slots, so the entry is searched for, from the back where the newest ones
    // are.
    const auto it = std::find(unstarted_.rbegin(), unstarted_.rend(), &c);
    if (it != unstarted_.rend()) *it = nullptr;
  }
}

std::unique_ptr<SceneObject> World::detach(SceneObject& o) {
  auto& list = o.parent_ ? o.parent_->children_ : (o.templateRoot_ ? templates_ : roots_);
  // From the back: the world is torn down from its last root, so a large scene goes in linear time.
  const auto it = std::find_if(list.rbegin(), list.rend(), [&](const auto& p) { return p.get() == &o; });
  if (it == list.rend()) return nullptr;
  std::unique_ptr<SceneObject> owned = std::move(*it);
  // A reverse iterator's base is one place further on: for the element at index 2, it.base() is
  // index 3 and next(it).base() is index 2.
  list.erase(std::next(it).base());
  return owned;
}

// Works in passes over the whole subtree: mark, disable, finish, tell the systems, free. Each
// onDisabled thus runs before any component of the tree is finished, and the systems hear of
// objects that still exist. The marks come first so that refreshActivation cannot make a component
// live again.
void World::destroyNow(SceneObject& root) {
  std::vector<SceneObject*> objects;
  collect(root, objects);
  for (SceneObject* o : objects) o->doomed_ = true;
  std::vector<Component*> comps;
  for (SceneObject* o : objects)
    for (const auto& c : o->components_) comps.push_back(c.get());
  for (Component* c : comps)
    if (!c->destroyed_) setLive(*c, false);
  for (Component* c : comps) finishComponent(*c);
  for (SceneObject* o : objects)
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->objectDestroyed(*o);
  std::unique_ptr<SceneObject> owned = detach(root);
  owned.reset();
}

void World::destroyPending() {
  // Callbacks may ask for more destruction, so this goes on until both queues stay empty.
  while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
    // Taken out of the member first, so new requests go into a fresh queue and not into the one
    // being walked.
    auto objects = std::move(pendingObjects_);
    pendingObjects_.clear();
    for (const Ref<SceneObject>& ref : objects)
      if (SceneObject* o = ref.get()) destroyNow(*o);
    auto comps = std::move(pendingComponents_);
    pendingComponents_.clear();
    for (const Ref<Component>& ref : comps) {
      Component* c = ref.get();
      // The component may have gone with its object in the pass above, or have been queued twice.
      if (!c || c->destroyed_) continue;
      setLive(*c, false);
      finishComponent(*c);
      auto& list = c->object_->components_;
      // Removing the owning pointer frees the component, so this comes last.
      list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
    }
  }
}

void World::compact() {
  if (!std::exchange(listsHaveHoles_, false)) return;
  unstarted_.erase(std::remove(unstarted_.begin(), unstarted_.end(), nullptr), unstarted_.end());
  compactList(components_, &Component::slot_);
  // A kind is noted once per lost component, so 3, 1, 3 is sorted to 1, 3, 3 and cut to 1, 3, and
  // each list is compacted once.
  std::sort(kindsWithHoles_.begin(), kindsWithHoles_.end());
  kindsWithHoles_.erase(std::unique(kindsWithHoles_.begin(), kindsWithHoles_.end()), kindsWithHoles_.end());
  for (const size_t kind : kindsWithHoles_) compactList(byKind_[kind], &Component::kindSlot_);
  kindsWithHoles_.clear();
  compactList(framers_, &Component::frameSlot_);
  compactList(steppers_, &Component::stepSlot_);
}

// The member pointer says which slot field belongs to this list. From a, gap, b, gap, c the result
// is a, b, c: a keeps slot 0, b is given 1 and c 2.
template <class Entry>
void World::compactList(std::vector<Entry>& list, size_t Component::*slot) {
  const auto gone = [](const Entry& e) { return componentOf(e) == nullptr; };
  // Those before the first hole keep their places: only the rest move up and are told so.
  const auto first = std::find_if(list.begin(), list.end(), gone);
  if (first == list.end()) return;
  const size_t from = size_t(first - list.begin());
  list.erase(std::remove_if(first, list.end(), gone), list.end());
  for (size_t i = from; i < list.size(); ++i) componentOf(list[i])->*slot = i;
}

// ---- Sequences --------------------------------------------------------------

void World::startSequence(Component& owner, const std::string& name, Sequence seq) {
  // Takes the coroutine over from seq, whose destructor would otherwise destroy it; from here on
  // it must be destroyed by hand.
  Sequence::Handle h = seq.release();
  if (!h) return;
  if (owner.destroyed_ || !owner.object_->activeInHierarchy()) {
    log_.write("Sequence " + name + " not started: " + owner.object_->path() + " is inactive");
    h.destroy();
    return;
  }
  // Set before the first step, because a wait reads the clocks through it.
  h.promise().world = this;
  // Held by pointer so that the entry stays put when its first step starts other sequences and the
  // vector grows.
  running_.push_back(std::make_unique<Running>(Running{&owner, name, h}));
  resume(*running_.back());
}

void World::resume(Running& r) {
  // A coroutine must not be destroyed while it is running. With this flag up, stopSequences only
  // marks the entry, and the frame is destroyed below once control is back.
  r.resuming = true;
  r.handle.resume();
  r.resuming = false;
  if (r.stopped || r.handle.done()) {
    r.handle.destroy();
    r.handle = {};
    r.finished = true;
  }
}

void World::runSequences() {
  const size_t n = running_.size();
  for (size_t i = 0; i < n; ++i) {
    Running& r = *running_[i];
    if (r.finished || r.stopped) continue;
    auto& p = r.handle.promise();
    // A wait begun in frame 7 can end in frame 8 at the earliest, even a wait of 0 seconds.
    if (time_.frameCount <= p.fromFrame) continue;
    bool ready = false;
    switch (p.wait) {
      case WaitKind::None:
      case WaitKind::NextFrame: ready = true; break;
      case WaitKind::GameTime: ready = time_.time + 1e-9 >= p.until; break;
      case WaitKind::RealTime: ready = time_.realtime + 1e-9 >= p.until; break;
      case WaitKind::Until: ready = !p.condition || p.condition(); break;
    }
    if (ready && !r.finished && !r.stopped) resume(r);
  }
  // Finished entries are dropped only here, after the loop, so its indexes and references hold
  // while sequences start or stop others.
  running_.erase(std::remove_if(running_.begin(), running_.end(), [](const auto& r) { return r->finished; }),
                 running_.end());
}

// A null name stops all sequences of the owner.
void World::stopSequences(const Component& owner, const std::string* name) {
  for (auto& r : running_) {
    if (r->owner != &owner || r->finished || r->stopped) continue;
    if (name && r->name != *name) continue;
    r->stopped = true;
    if (!r->resuming) {
      r->handle.destroy();
      r->handle = {};
      r->finished = true;
    }
  }
}

int World::runningSequences(const Component& owner, const std::string* name) const {
  int n = 0;
  for (const auto& r : running_)
    if (r->owner == &owner && !r->finished && !r->stopped && (!name || r->name == *name)) ++n;
  return n;
}

size_t World::sequenceCount() const {
  size_t n = 0;
  for (const auto& r : running_)
    if (!r->finished && !r->stopped) ++n;
  return n;
}

// ---- Scenes -----------------------------------------------------------------

void World::setScenes(std::vector<std::string> names, SceneSource source) {
  sceneNames_ = std::move(names);
  sceneSource_ = std::move(source);
}

void World::loadScene(int buildIndex) {
  // A load destroys objects the frame may still be walking, so it waits for the frame's end. A
  // later request in the same frame replaces an earlier one.
  if (inFrame_) pendingScene_ = buildIndex;
  else doLoad(buildIndex);
}

void World::doLoad(int buildIndex) {
  // Checked before anything is unloaded, so a bad index leaves the current scene as it is.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneNames_.size()) || !sceneSource_) {
    log_.write("Scene with build index " + std::to_string(buildIndex) + " is not in the scene table (" +
               std::to_string(sceneNames_.size()) + " scenes)");
    return;
  }
  unloadScene();
  // Set before the source runs, so code called while the scene is built sees the new index. If the
  // source fails, the old scene is already gone.
  activeScene_ = buildIndex;
  if (!sceneSource_(*this, buildIndex))
    log_.write("Scene " + sceneNames_[static_cast<size_t>(buildIndex)] + " failed to load");
}

void World::dontDestroyOnLoad(SceneObject* object) {
  if (!object) return;
  // unloadScene looks at the flag on roots only, so the object is made a root first; its world
  // pose is kept.
  if (object->parent_) object->setParent(nullptr);
  object->keepOnLoad_ = true;
}

void World::unloadScene() {
  // Gathered first, because destroyNow takes each object out of roots_.
  std::vector<SceneObject*> doomed;
  for (const auto& r : roots_)
    if (!r->keepOnLoad_) doomed.push_back(r.get());
  for (SceneObject* o : doomed) destroyNow(*o);
  templates_.clear();
  // A load runs outside the frame's own compacting, so the gaps are closed here before the next
  // scene fills the lists.
  compact();
}

}  // namespace engine
