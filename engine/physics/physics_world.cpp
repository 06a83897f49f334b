#include "engine/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using namespace physics;

namespace {

constexpr float kContactOffset = 0.01f;  // surfaces this close count as touching
constexpr float kSpeculative = 0.02f;    // margin for contact points beyond a body's motion in the step
constexpr float kMatchDistance = 0.05f;  // a new point this close to an old one inherits its impulses
constexpr int kVelocityIterations = 10;
constexpr int kPositionIterations = 6;
constexpr float kConverged = 1e-4f;           // velocity passes stop once no row changes a speed by more (units/s)
constexpr float kSleepSpeed = 0.05f;          // units, or radians, per second
constexpr float kTimeToSleep = 0.5f;          // seconds at rest before a group of touching bodies sleeps
constexpr float kMaxKinematicSpeed = 100.0f;  // a kinematic body moved faster than this was teleported
// A manifold is carried along, not recomputed, while both bodies stay this close to where it was made.
constexpr float kCarryDistance = 0.002f;
constexpr float kCarryTurn = 1e-7f;  // 1 - |cos(half angle)|: about 0.05 degrees

uint64_t pairKey(uint32_t a, uint32_t b) { return (uint64_t(a) << 32) | b; }

// The shape in a body's frame placed where the body is (r: its rotation as a matrix).
WorldShape placedShape(const WorldShape& local, const Placement& pose, const Mat3& r) {
  WorldShape s = local;
  s.center = pose.position + r * local.center;
  s.axes = r * local.axes;
  s.p0 = pose.position + r * local.p0;
  s.p1 = pose.position + r * local.p1;
  return s;
}

// Volume, first moment and inertia about the body's origin, all for density 1.
struct MassSum {
  float volume = 0;
  Vec3 moment;
  Mat3 inertia = Mat3::zero();
};

Mat3 outer(Vec3 a, Vec3 b) { return {a * b.x, a * b.y, a * b.z}; }

// Parallel-axis term for an offset d: |d|^2 E - d d^T.
Mat3 offsetInertia(Vec3 d) {
  const float l = dot(d, d);
  return Mat3::diagonal({l, l, l}) + outer(d, d) * -1.0f;
}

void addMass(MassSum& sum, const WorldShape& s) {
  float volume = 0;
  Mat3 inertia = Mat3::zero();
  Vec3 c = s.center;
  const float r = s.radius;
  switch (s.kind) {
    case ShapeKind::Box: {
      const Vec3 e = s.halfExtents;
      volume = 8 * e.x * e.y * e.z;
      const Vec3 d = Vec3{e.y * e.y + e.z * e.z, e.x * e.x + e.z * e.z, e.x * e.x + e.y * e.y} * (volume / 3);
      inertia = s.axes * Mat3::diagonal(d) * s.axes.transposed();
      break;
    }
    case ShapeKind::Sphere: {
      volume = 4.0f / 3.0f * kPi * r * r * r;
      const float i = 0.4f * r * r * volume;
      inertia = Mat3::diagonal({i, i, i});
      break;
    }
    case ShapeKind::Capsule: {
      const Vec3 axis = s.p1 - s.p0;
      const float len = axis.length();
      const Vec3 u = len > 1e-6f ? axis / len : Vec3::up();
      c = (s.p0 + s.p1) * 0.5f;
      const float cylinder = kPi * r * r * len, caps = 4.0f / 3.0f * kPi * r * r * r;
      volume = cylinder + caps;
      const float along = cylinder * r * r * 0.5f + caps * 0.4f * r * r;
      const float across =
          cylinder * (len * len / 12 + r * r / 4) + caps * (0.4f * r * r + len * len / 4 + 0.375f * len * r);
      inertia = Mat3::diagonal({across, across, across}) + outer(u, u) * (along - across);
      break;
    }
  }
  sum.volume += volume;
  sum.moment += c * volume;
  sum.inertia = sum.inertia + inertia + offsetInertia(c) * volume;
}

bool isAncestor(const SceneObject& ancestor, const SceneObject& o) {
  for (const SceneObject* p = o.parent(); p; p = p->parent())
    if (p == &ancestor) return true;
  return false;
}

int deepest(const KeptManifold& m) {
  int best = 0;
  for (int i = 1; i < m.count; ++i)
    if (m.points[i].separation < m.points[best].separation) best = i;
  return best;
}

// Four points at once, one per vector lane.
using namespace lanes;

// Four points' positions from the first.
V4 positions(const ContactPoint* p) {
  return {F4{p[0].position.x, p[1].position.x, p[2].position.x, p[3].position.x},
          F4{p[0].position.y, p[1].position.y, p[2].position.y, p[3].position.y},
          F4{p[0].position.z, p[1].position.z, p[2].position.z, p[3].position.z}};
}
// Four contact points, midway between the surfaces, and where they lie on each:
// half the separation back along the normal (from a to b) and on.
struct Surfaces {
  V4 at, a, b;
  Surfaces(const ContactPoint (&p)[4], Vec3 normal) : at(positions(p)) {
    const F4 half = F4{p[0].separation, p[1].separation, p[2].separation, p[3].separation} * 0.5f;
    a = {at.x - normal.x * half, at.y - normal.y * half, at.z - normal.z * half};
    b = {at.x + normal.x * half, at.y + normal.y * half, at.z + normal.z * half};
  }
};

// Where a point carried by a solver body has moved to over the step.
Vec3 carried(const SolverBody& start, const SolverBody& end, Vec3 p) {
  return end.com + end.rotation * start.rotation.transposedTimes(p - start.com);
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {}

void PhysicsWorld::setGravity(Vec3 g) {
  if (g == gravity_) return;
  gravity_ = g;
  for (Rigidbody* b : bodies_)
    if (b) b->wakeUp();
}

// ---- Membership --------------------------------------------------------------

void PhysicsWorld::add(Rigidbody& b) {
  if (b.registered_) return;
  b.registered_ = true;
  b.pose_ = b.written_ = worldPlacement(b.object());
  b.seen_ = b.settings();
  b.massDirty_ = true;
  b.kinematicMoving_ = false;
  b.wakeUp();
  b.slot_ = bodies_.size();
  bodies_.push_back(&b);
  // Colliders on its object or below it may now belong to it.
  for (Collider* c : colliders_)
    if (c && (&c->object() == &b.object() || isAncestor(b.object(), c->object()))) resolveBody(*c);
}

void PhysicsWorld::remove(Rigidbody& b) {
  if (!b.registered_) return;
  b.registered_ = false;
  bodies_[b.slot_] = nullptr;
  holes_ = true;
  for (Collider* c : colliders_)
    if (c && c->body_ == &b) resolveBody(*c);  // to a body further up, or static
}

void PhysicsWorld::add(Collider& c) {
  if (c.id_ != 0) return;
  c.id_ = nextId_++;
  c.chain_.clear();
  c.placed_ = c.moving_ = c.moved_ = c.inTree_ = false;
  c.body_ = nullptr;
  c.edited_ = false;
  c.wasTrigger_ = c.trigger_;
  resolveBody(c);
  c.slot_ = colliders_.size();
  colliders_.push_back(&c);
  unsettle(c);
}

void PhysicsWorld::unsettle(Collider& c) {
  if (c.listed_ || c.id_ == 0) return;
  c.listed_ = true;
  // A hole at the end hides the last id; sorting an ordered list changes nothing.
  if (!unsettled_.empty() && (!unsettled_.back() || unsettled_.back()->id_ > c.id_)) unsettledUnsorted_ = true;
  c.listedAt_ = unsettled_.size();
  unsettled_.push_back(&c);
}

void PhysicsWorld::remove(Collider& c) {
  if (c.id_ == 0) return;
  endContacts(c);
  // A static one is dropped from the tree rather than the tree built again: a
  // course takes a pickup away every few seconds, and a build costs many steps.
  if (c.inTree_ && !tree_.drop(c.shape_.bounds(), c.id_)) treeDirty_ = true;
  if (c.body_) {
    c.body_->massDirty_ = true;
    c.body_->wakeUp();
  }
  colliders_[c.slot_] = nullptr;
  holes_ = true;
  if (c.listed_) {
    c.listed_ = false;
    unsettled_[c.listedAt_] = nullptr;  // closed up by the next step
  }
  c.id_ = 0;
  c.body_ = nullptr;
  c.inTree_ = false;
}

// The contacts of a collider leaving the world (or changing kind) end now; their
// end events go out with the next step's, and the bodies it held up wake. They
// are found through an index by collider built once after each step, and only
// marked gone, so that taking a level apart costs no more than its contacts.
void PhysicsWorld::endContacts(const Collider& c) {
  if (!contactsIndexed_) indexContacts();
  const uint32_t slot = static_cast<uint32_t>(c.slot_);
  auto e = std::lower_bound(indexed_.begin(), indexed_.end(), std::pair<uint32_t, uint32_t>{slot, 0});
  for (; e != indexed_.end() && e->first == slot; ++e) {
    const uint32_t i = e->second;
    if (i < contacts_.size()) {
      Contact& k = contacts_[i];
      if (!k.a) continue;  // ended with its other side
      if (!k.trigger && k.touching) queueEvents(pendingEnds_, EventKind::End, *k.a, *k.b, k.point, k.normal);
      wakeBoth(k.a, k.b);
      dropFrames(k);
      k.a = k.b = nullptr;
    } else {
      Apart& k = apart_[i - contacts_.size()];
      if (!k.a) continue;
      wakeBoth(k.a, k.b);
      k.a = k.b = nullptr;
    }
    goneContacts_ = true;
  }
}

// Both sides' collider slots of each contact and then each apart pair, by slot
// and then list order.
void PhysicsWorld::indexContacts() {
  contactsIndexed_ = true;
  indexed_.clear();
  uint32_t i = 0;
  auto add = [&](const Collider* a, const Collider* b) {
    if (a) {
      indexed_.push_back({static_cast<uint32_t>(a->slot_), i});
      indexed_.push_back({static_cast<uint32_t>(b->slot_), i});
    }
    ++i;
  };
  for (const Contact& k : contacts_) add(k.a, k.b);
  for (const Apart& k : apart_) add(k.a, k.b);
  std::sort(indexed_.begin(), indexed_.end());
}

void PhysicsWorld::wakeBoth(Collider* a, Collider* b) {
  for (Collider* side : {a, b})
    if (side->body_) side->body_->wakeUp();
}

void PhysicsWorld::resolveBody(Collider& c) {
  Rigidbody* found = nullptr;
  for (SceneObject* o = &c.object(); o && !found; o = o->parent()) {
    for (const auto& comp : o->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && rb->registered_) {
        found = rb;
        break;
      }
    }
  }
  if (found == c.body_) return;
  for (Rigidbody* b : {c.body_, found}) {
    if (!b) continue;
    b->massDirty_ = true;
    b->wakeUp();
  }
  if (c.inTree_) treeDirty_ = true;
  c.body_ = found;
  c.placed_ = c.moving_ = false;
  c.chain_.clear();
  unsettle(c);
}

void PhysicsWorld::objectDestroyed(SceneObject& o) {
  // Events name objects by pointer; drop those whose object is gone.
  for (Event& e : events_)
    if (e.self == &o || e.other == &o) e.valid = false;
  pendingEnds_.erase(std::remove_if(pendingEnds_.begin(), pendingEnds_.end(),
                                    [&](const Event& e) { return e.self == &o || e.other == &o; }),
                     pendingEnds_.end());
}

// ---- The step -----------------------------------------------------------------

void PhysicsWorld::physicsStep(float dt) {
  if (dt <= 0) return;
  contactsIndexed_ = false;  // slots may change
  closeHoles();
  for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->solverIndex_ = static_cast<int>(i) + 1;
  syncBodies(dt);
  syncColliders();
  updateMass();
  integrateForces(dt);
  findPairs(dt);
  updateContacts(dt);
  loadSolverBodies();
  buildSolverContacts();
  solveContactVelocities(dt);
  moveBodies(dt);
  removeOverlap();
  endImpacts();
  keepImpulses();
  updateTouching();
  updateSleep(dt);
  writeBack();
  collectEvents();
  deliverEvents();
}

// Removal leaves a hole, so that tearing a level down costs no more than building
// it; the lists close up here, keeping their order (colliders stay by ascending id).
void PhysicsWorld::closeHoles() {
  if (!holes_) return;
  holes_ = false;
  std::erase(bodies_, nullptr);
  std::erase(colliders_, nullptr);
  for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->slot_ = i;
  for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->slot_ = i;
}

// The game may have moved, switched or edited any body since the last step.
void PhysicsWorld::syncBodies(float dt) {
  for (Rigidbody* b : bodies_) {
    const Rigidbody::Settings s = b->settings();
    if (!(s == b->seen_)) {
      if (s.mass != b->seen_.mass || s.isKinematic != b->seen_.isKinematic) b->massDirty_ = true;
      b->seen_ = s;
      b->wakeUp();
    }
    b->kinematicMoving_ = b->teleported_ = false;
    const Placement now = worldPlacement(b->object());
    if (!(now == b->written_)) {
      if (!(now.scale == b->written_.scale)) b->massDirty_ = true;
      // A kinematic body moved by its transform sweeps there during the step, pushing what is in the way.
      if (b->isKinematic && (now.position - b->pose_.position).length() <= kMaxKinematicSpeed * dt) {
        b->kinematicTarget_ = now;
        b->kinematicMoving_ = true;
        b->pose_.scale = now.scale;
      } else {
        b->pose_ = now;
        b->teleported_ = true;
      }
      b->written_ = now;
      b->wakeUp();
    }
    b->rotation_ = Mat3::rotation(b->pose_.rotation);
  }
}

// Static colliders whose object, or one above it, had its transform or parent
// set since the last step: only those can have moved. The world notes the
// objects they are on, which they watch once placed.
void PhysicsWorld::markTouched() {
  world_.takeMoved(moved_);
  for (SceneObject* o : moved_)
    for (const auto& comp : o->components())
      if (auto* c = SceneObject::as<Collider>(comp.get()); c && c->id_ != 0) {
        c->touched_ = true;
        unsettle(*c);
      }
}

// Colliders on bodies, statics seen to move and those not yet settled, in id order.
void PhysicsWorld::syncColliders() {
  movers_.clear();
  markTouched();
  if (std::exchange(unsettledUnsorted_, false)) {
    std::erase(unsettled_, nullptr);
    std::sort(unsettled_.begin(), unsettled_.end(),
              [](const Collider* x, const Collider* y) { return x->id_ < y->id_; });
  }
  size_t kept = 0;
  for (Collider* c : unsettled_) {  // holes left by removal close up here
    if (!c) continue;
    if (syncCollider(c)) {
      c->listed_ = false;
    } else {
      c->listedAt_ = kept;
      unsettled_[kept++] = c;
    }
  }
  unsettled_.resize(kept);
}

// One collider's shape for this step; true when it is a static one that stands
// where it was and so may be left alone from now on.
bool PhysicsWorld::syncCollider(Collider* c) {
  c->moved_ = c->reshaped_ = false;
  const bool touched = std::exchange(c->touched_, false);
  if (c->edited_) {
    c->edited_ = false;
    if (c->wasTrigger_ != c->trigger_) endContacts(*c);  // its contacts start afresh as the other kind
    c->wasTrigger_ = c->trigger_;
    c->placed_ = false;
    if (c->body_) c->body_->massDirty_ = true;
  }
  if (c->body_ && &c->object() != &c->body_->object() && !isAncestor(c->body_->object(), c->object())) resolveBody(*c);
  if (!c->body_ && c->placed_) {
    const bool moved = touched && (c->selfMoved() || c->ancestorsMoved());
    if (!moved) {
      if (!c->moving_) return true;
      movers_.push_back(c);
      return false;
    }
    // It may have been put under a body; with none on its object or above it stays static.
    if (std::any_of(bodies_.begin(), bodies_.end(), [&](const Rigidbody* b) {
          return &b->object() == &c->object() || isAncestor(b->object(), c->object());
        }))
      resolveBody(*c);
  }
  if (!c->body_) {
    c->captureTransform();
    c->shape_ = c->shapeAt(worldPlacement(c->object()));
    c->object().watchMoves();
    c->reshaped_ = true;
    if (c->placed_) {
      c->moved_ = true;
      if (!c->moving_) {
        c->moving_ = true;
        if (c->inTree_) treeDirty_ = true;
      }
      movers_.push_back(c);
    } else {
      c->placed_ = true;
      treeDirty_ = true;
    }
    return false;
  }
  movers_.push_back(c);
  Rigidbody& b = *c->body_;
  if (b.asleep_ && c->placed_) return false;
  Placement rel{Vec3{}, Quat{}, b.pose_.scale};
  if (&c->object() != &b.object()) {
    const Placement mine = worldPlacement(c->object());
    const Quat inv = b.written_.rotation.conjugate();
    rel = {inv * (mine.position - b.written_.position), inv * mine.rotation, mine.scale};
  }
  const WorldShape local = c->shapeAt(rel);
  if (!c->placed_ || !(local == c->local_)) {
    c->local_ = local;
    c->placed_ = true;
    c->reshaped_ = true;
    b.massDirty_ = true;
  }
  c->shape_ = placedShape(c->local_, b.pose_, b.rotation_);
  return false;
}

void PhysicsWorld::updateMass() {
  if (std::none_of(bodies_.begin(), bodies_.end(), [](const Rigidbody* b) { return b->massDirty_; })) return;
  std::vector<MassSum> sums(bodies_.size() + 1);
  for (const Collider* c : colliders_)
    if (c->body_ && c->body_->massDirty_ && !c->trigger_) addMass(sums[c->body_->solverIndex_], c->local_);
  for (Rigidbody* b : bodies_) {
    if (!b->massDirty_) continue;
    b->massDirty_ = false;
    float mass = b->mass;
    if (!(mass > 0)) {
      world_.log().write("Rigidbody on " + b->object().path() + " has mass " + std::to_string(mass) + "; using 1");
      mass = 1;
    }
    b->invMass_ = 1 / mass;
    const MassSum& s = sums[b->solverIndex_];
    if (s.volume > 1e-12f) {
      b->localCenter_ = s.moment / s.volume;
      const Mat3 atCenter = s.inertia + offsetInertia(b->localCenter_) * -s.volume;
      b->invInertiaLocal_ = (atCenter * (mass / s.volume)).inverse();
    } else {
      // No solid shape to go by: a ball of radius 0.5.
      b->localCenter_ = {};
      b->invInertiaLocal_ = Mat3::diagonal(Vec3::one() * (1 / (0.1f * mass)));
    }
  }
}

void PhysicsWorld::integrateForces(float dt) {
  for (Rigidbody* b : bodies_) {
    const Vec3 force = b->force_;
    b->force_ = {};
    if (b->isKinematic) {
      b->velocity_ = b->angularVelocity_ = {};
      if (!b->kinematicMoving_) continue;
      const Placement& from = b->pose_;
      const Placement& to = b->kinematicTarget_;
      b->velocity_ =
          (to.position + to.rotation * b->localCenter_ - from.position - from.rotation * b->localCenter_) / dt;
      Quat turn = to.rotation * from.rotation.conjugate();
      if (turn.w < 0) turn = {-turn.x, -turn.y, -turn.z, -turn.w};
      b->angularVelocity_ = Vec3{turn.x, turn.y, turn.z} * (2 / dt);
      continue;
    }
    if (b->asleep_) continue;
    const Vec3 g = b->useGravity ? gravity_ : Vec3{};
    b->velocity_ = scale(b->velocity_ + (g + force * b->invMass_) * dt, b->freePosition());
    b->angularVelocity_ = scale(b->angularVelocity_, b->freeRotation());
  }
}

bool PhysicsWorld::isActive(const Collider& c) const {
  if (!c.body_) return c.moved_;
  const Rigidbody& b = *c.body_;
  return b.isKinematic ? b.kinematicMoving_ || b.teleported_ : !b.asleep_;
}

bool PhysicsWorld::canPair(const Collider& a, const Collider& b) const {
  if (a.body_ == b.body_) return false;  // one body, or both static
  if (a.trigger_ || b.trigger_) return true;
  return (a.body_ && !a.body_->isKinematic) || (b.body_ && !b.body_->isKinematic);
}

void PhysicsWorld::rebuildTree() {
  treeProxies_.clear();
  for (Collider* c : colliders_) {
    c->inTree_ = !c->body_ && c->placed_ && !c->moving_;
    if (c->inTree_) treeProxies_.push_back({c->shape_.bounds(), c->id_});
  }
  tree_.build(treeProxies_);
  treeDirty_ = false;
}

Collider* PhysicsWorld::find(uint32_t id) const {
  const auto it = std::lower_bound(colliders_.begin(), colliders_.end(), id,
                                   [](const Collider* c, uint32_t v) { return c->id_ < v; });
  return it != colliders_.end() && (*it)->id_ == id ? *it : nullptr;
}

void PhysicsWorld::addPair(Collider* x, Collider* y) {
  if (!canPair(*x, *y)) return;
  if (y->id_ < x->id_) std::swap(x, y);
  pairs_.push_back({pairKey(x->id_, y->id_), x, y});
}

void PhysicsWorld::findPairs(float dt) {
  if (treeDirty_) rebuildTree();
  moving_.clear();
  pairs_.clear();
  for (uint32_t i = 0; i < movers_.size(); ++i) {
    Collider* c = movers_[i];
    const Aabb box = c->shape_.bounds();
    if (!c->body_) {
      moving_.push_back({box.grown(kSpeculative), i});
      continue;
    }
    // Swept over the step, so that a fast body finds what it would reach.
    c->speed_ = 0;
    Aabb swept = box;
    if (isActive(*c)) {
      const float turning = c->body_->angularVelocity_.length() * (box.max - box.min).length() * 0.5f;
      c->speed_ = c->body_->velocity_.length() + turning;
      swept = box.moved(c->body_->velocity_ * dt).grown(turning * dt);
    }
    swept = swept.grown(kSpeculative);
    moving_.push_back({swept, i});
    tree_.query(swept, [&](uint32_t id) {
      if (Collider* other = find(id)) addPair(c, other);
    });
  }
  // The sweep names movers by their place in movers_.
  sweepIndices_.clear();
  sweep_.pairs(moving_, sweepIndices_);
  for (const auto& [i, j] : sweepIndices_) addPair(movers_[i], movers_[j]);
  sortPairs();
}

// By key, which no two pairs share. Many pairs go by digits of up to 11 bits,
// each starting at the lowest bit above the last digit in which some keys
// differ and ending where they stop differing (so one pass for each collider id
// of a world of up to 2,048 colliders), each pass keeping the order of the last.
void PhysicsWorld::sortPairs() {
  if (pairs_.size() < 256) {
    std::sort(pairs_.begin(), pairs_.end(), [](const Candidate& x, const Candidate& y) { return x.key < y.key; });
    return;
  }
  uint64_t differ = 0;
  for (const Candidate& p : pairs_) differ |= p.key ^ pairs_[0].key;
  sortedPairs_.resize(pairs_.size());
  constexpr int kDigitBits = 11;
  constexpr uint64_t kDigit = (uint64_t(1) << kDigitBits) - 1;
  for (int shift = 0; shift < 64;) {
    if (((differ >> shift) & 1) == 0) {
      ++shift;
      continue;
    }
    // The digit ends at the highest bit of its span in which some keys differ:
    // above it all keys agree, and fewer bits need fewer counters.
    const int bits = std::bit_width((differ >> shift) & kDigit);
    const uint64_t digit = (uint64_t(1) << bits) - 1;
    uint32_t start[kDigit + 2];
    std::fill(start, start + digit + 2, 0u);
    for (const Candidate& p : pairs_) ++start[((p.key >> shift) & digit) + 1];
    for (uint64_t d = 0; d <= digit; ++d) start[d + 1] += start[d];
    for (const Candidate& p : pairs_) sortedPairs_[start[(p.key >> shift) & digit]++] = p;
    pairs_.swap(sortedPairs_);
    shift += bits;
  }
}

// Beyond the speculative margin, the distance the two can close in the step.
float PhysicsWorld::margin(const Collider& a, const Collider& b, float dt) const {
  return kSpeculative + dt * (a.speed_ + b.speed_);
}

void PhysicsWorld::narrowphase(Contact& k, const Contact* previous, float dt, Manifold& found) {
  collide(k.a->shape_, k.b->shape_, margin(*k.a, *k.b, dt), k.parting, found);
  if (found.count == 0 && previous && previous->manifold.count == 0) {  // still apart: nothing to carry
    k.manifold = KeptManifold::of(found);
    return;
  }
  settle(k, previous, found);
}

// The rest of a new manifold: the points kept, impulses carried from last step's, the frames to carry it in.
// A previous contact is the same pair's last step, whose Frames k has taken over:
// its anchors are read here before k's are written.
void PhysicsWorld::settle(Contact& k, const Contact* previous, Manifold& found) {
  const bool carry = previous && !k.trigger && dot(previous->manifold.normal, found.normal) >= 0.9f;
  Frames& held = frames_[k.frames];
  const Placement still;
  held.fromA = k.a->body_ ? k.a->body_->pose_ : still;
  held.fromB = k.b->body_ ? k.b->body_->pose_ : still;
  // Into each body's frame by the transposed rotation, worked out once for every point.
  const Mat3& rotA = rotationOf(*k.a);
  const Mat3& rotB = rotationOf(*k.b);
  Vec3 anchors[Manifold::kMaxPoints];
  auto anchorAll = [&] {
    for (int first = 0; first < found.count; first += 4) {
      const V4 inA = transposedTimes(rotA, minus(positions(found.points + first), held.fromA.position));
      for (int i = first; i < found.count && i < first + 4; ++i) anchors[i] = lane(inA, i - first);
    }
  };
  if (carry || found.count <= 4) anchorAll();  // else only the four kept need them
  // The nearest not-yet-taken point of `from` to each point of `to`, within the match distance.
  auto match = [](const Vec3* from, int fromCount, const Vec3* to, int toCount, int* out) {
    bool taken[Manifold::kMaxPoints] = {};
    for (int t = 0; t < toCount; ++t) {
      out[t] = -1;
      float bestDistance = kMatchDistance * kMatchDistance;
      for (int f = 0; f < fromCount; ++f) {
        const float d = (from[f] - to[t]).lengthSquared();
        if (!taken[f] && d <= bestDistance) {
          out[t] = f;
          bestDistance = d;
        }
      }
      if (out[t] >= 0) taken[out[t]] = true;
    }
  };
  if (found.count > 4) {
    // Keep the points nearest last step's, so that impulses carry over.
    int keep[4] = {}, kept = 0;
    if (carry) {
      int nearest[4];
      match(anchors, found.count, held.anchors, previous->manifold.count, nearest);
      for (int j = 0; j < previous->manifold.count; ++j)
        if (nearest[j] >= 0) keep[kept++] = nearest[j];
    }
    keepFour(found, keep, kept);
    anchorAll();
  }
  k.manifold = KeptManifold::of(found);
  float impulses[4] = {};
  int from[4];
  if (carry) match(held.anchors, previous->manifold.count, anchors, k.manifold.count, from);
  for (int i = 0; i < k.manifold.count; ++i) {
    held.anchors[i] = anchors[i];
    if (carry && from[i] >= 0) impulses[i] = previous->impulses[from[i]];
  }
  std::copy(impulses, impulses + 4, k.impulses);
  held.localNormal = rotA.transposedTimes(k.manifold.normal);
  const Surfaces on(k.manifold.points, k.manifold.normal);
  held.onA = transposedTimes(rotA, minus(on.a, held.fromA.position));
  held.onB = transposedTimes(rotB, minus(on.b, held.fromB.position));
  // Friction carries over while the contact keeps its direction.
  if (!carry) std::fill(k.friction, k.friction + 3, 0.0f);
  if (k.manifold.count > 0) {
    k.point = k.manifold.points[deepest(k.manifold)].position;
    k.normal = k.manifold.normal;
  }
  // Something active reaching a sleeping body, or leaving it, wakes it in time to take part in this step.
  if (k.manifold.count > 0 || (previous && previous->manifold.count > 0)) wakeTouched(k);
}

const Mat3& PhysicsWorld::rotationOf(const Collider& c) {
  static const Mat3 still;
  return c.body_ ? c.body_->rotation_ : still;
}

void PhysicsWorld::wakeTouched(const Contact& k) const {
  if (k.a->body_ && k.a->body_->asleep_ && isActive(*k.b)) k.a->body_->wakeUp();
  if (k.b->body_ && k.b->body_->asleep_ && isActive(*k.a)) k.b->body_->wakeUp();
}

bool PhysicsWorld::canCarry(const Contact& k) const {
  if (k.manifold.count == 0 || k.a->reshaped_ || k.b->reshaped_) return false;
  auto near = [](const Collider& c, const Placement& from) {
    if (!c.body_) return true;  // a static side that moved is reshaped
    const Placement& now = c.body_->pose_;
    return (now.position - from.position).lengthSquared() <= kCarryDistance * kCarryDistance &&
           std::fabs(dot(now.rotation, from.rotation)) >= 1 - kCarryTurn;
  };
  const Frames& held = frames_[k.frames];
  return near(*k.a, held.fromA) && near(*k.b, held.fromB);
}

// The same points, moved with their bodies: separations and positions updated.
void PhysicsWorld::carry(Contact& k) {
  Frames& held = frames_[k.frames];
  const Placement still;
  const Placement& pa = k.a->body_ ? k.a->body_->pose_ : still;
  const Placement& pb = k.b->body_ ? k.b->body_->pose_ : still;
  const Mat3& rotA = rotationOf(*k.a);
  const Mat3& rotB = rotationOf(*k.b);
  KeptManifold& m = k.manifold;
  m.normal = rotA * held.localNormal;
  // All four points at once, one per lane; lanes past the count work on what
  // those slots last held, and nothing reads them.
  const V4 onA = plus(times(rotA, held.onA), pa.position), onB = plus(times(rotB, held.onB), pb.position);
  const V4 middle{(onA.x + onB.x) * 0.5f, (onA.y + onB.y) * 0.5f, (onA.z + onB.z) * 0.5f};
  const F4 separation = (onB.x - onA.x) * m.normal.x + (onB.y - onA.y) * m.normal.y + (onB.z - onA.z) * m.normal.z;
  const V4 anchors = transposedTimes(rotA, minus(middle, pa.position));
  for (int i = 0; i < m.count; ++i) {
    m.points[i] = {lane(middle, i), separation[i]};
    held.anchors[i] = lane(anchors, i);
  }
  k.point = m.points[deepest(m)].position;
  k.normal = m.normal;
  wakeTouched(k);
}

// Pairs apart (no points, not touching, nothing carried) are kept aside as a
// key and the axis that parts them: a full contact for each would be copied
// every step for nothing.
void PhysicsWorld::updateContacts(float dt) {
  if (std::exchange(goneContacts_, false)) {
    std::erase_if(contacts_, [](const Contact& k) { return !k.a; });
    std::erase_if(apart_, [](const Apart& k) { return !k.a; });
  }
  contactsIndexed_ = false;
  std::swap(previous_, contacts_);
  std::swap(apartBefore_, apart_);
  contacts_.clear();
  apart_.clear();
  ended_.clear();
  apartEnded_.clear();
  size_t j = 0, n = 0;
  Manifold found;  // each pair's points as worked out from the shapes, one after another
  for (const Candidate& pair : pairs_) {
    while (j < previous_.size() && previous_[j].key < pair.key) ended_.push_back(previous_[j++]);
    while (n < apartBefore_.size() && apartBefore_[n].key < pair.key) apartEnded_.push_back(apartBefore_[n++]);
    const Contact* previous = j < previous_.size() && previous_[j].key == pair.key ? &previous_[j++] : nullptr;
    if (!previous && n < apartBefore_.size() && apartBefore_[n].key == pair.key) {
      Apart was = apartBefore_[n++];
      // As a contact with no points would be: left alone at rest, and a new one once it has points.
      if (isActive(*was.a) || isActive(*was.b)) {
        collide(was.a->shape_, was.b->shape_, margin(*was.a, *was.b, dt), was.parting, found);
        if (found.count > 0) {
          Contact& k = contacts_.emplace_back();
          k.a = was.a;
          k.b = was.b;
          k.key = was.key;
          k.parting = was.parting;
          k.trigger = k.a->trigger_ || k.b->trigger_;
          k.frames = takeFrames();
          settle(k, nullptr, found);
          continue;
        }
      }
      apart_.push_back(was);
      continue;
    }
    Contact& k = previous ? contacts_.emplace_back(*previous) : contacts_.emplace_back();
    if (!previous) {
      k.a = pair.a;
      k.b = pair.b;
      k.key = pair.key;
      k.frames = takeFrames();
    }
    k.trigger = k.a->trigger_ || k.b->trigger_;
    // Contacts between things at rest keep what they had; barely moved ones are carried along.
    if (!previous) narrowphase(k, nullptr, dt, found);
    else if (isActive(*k.a) || isActive(*k.b)) canCarry(k) ? carry(k) : narrowphase(k, previous, dt, found);
    if (k.manifold.count == 0 && !k.touching && k.friction[0] == 0 && k.friction[1] == 0 && k.friction[2] == 0) {
      apart_.push_back({k.key, k.a, k.b, k.parting});
      dropFrames(k);
      contacts_.pop_back();
    }
  }
  while (j < previous_.size()) ended_.push_back(previous_[j++]);
  while (n < apartBefore_.size()) apartEnded_.push_back(apartBefore_[n++]);
  for (const Contact& k : ended_) {
    wakeBoth(k.a, k.b);
    dropFrames(k);
  }
  for (const Apart& k : apartEnded_) wakeBoth(k.a, k.b);
}

uint32_t PhysicsWorld::takeFrames() {
  if (freeFrames_.empty()) {
    frames_.emplace_back();
    return static_cast<uint32_t>(frames_.size() - 1);
  }
  const uint32_t slot = freeFrames_.back();
  freeFrames_.pop_back();
  return slot;
}

// The solver works on its own copy of the bodies, index 0 standing for every
// static collider; the start of the step is kept to see how far each moved.
void PhysicsWorld::loadSolverBodies() {
  // Every body's entry is written whole below (the indices run through them all), so only the world's is reset.
  solverBodies_.resize(bodies_.size() + 1);
  solverBodies_[0] = SolverBody{};
  for (const Rigidbody* b : bodies_) {
    SolverBody& s = solverBodies_[b->solverIndex_];
    const Mat3& r = b->rotation_;
    s.com = b->pose_.position + r * b->localCenter_;
    s.q = b->pose_.rotation;
    s.rotation = r;
    s.v = b->velocity_;
    s.w = b->angularVelocity_;
    s.shifts = 0;
    if (b->isKinematic || b->asleep_) {  // moved by no impulse
      s.invMass = {};
      s.invInertia = Mat3::zero();
      continue;
    }
    s.invMass = b->freePosition() * b->invMass_;
    s.invInertia = maskAxes(r * b->invInertiaLocal_ * r.transposed(), b->freeRotation());
  }
  startBodies_ = solverBodies_;
}

// Every solid contact with something active in it, with last step's impulses to start from.
// The list keeps its entries from step to step rather than clearing them: each
// is set here as far as the step reads it (its points up to its count).
void PhysicsWorld::buildSolverContacts() {
  size_t used = 0;
  arriving_.clear();
  solverOf_.assign(contacts_.size(), -1);
  for (size_t k = 0; k < contacts_.size(); ++k) {
    const Contact& c = contacts_[k];
    if (c.trigger || c.manifold.count == 0 || !(isActive(*c.a) || isActive(*c.b))) continue;
    if (used == solverContacts_.size()) solverContacts_.emplace_back();
    SolverContact& sc = solverContacts_[used++];
    sc.corrected = true;  // nothing seen by the position pass yet
    sc.a = c.a->body_ ? c.a->body_->solverIndex_ : 0;
    sc.b = c.b->body_ ? c.b->body_->solverIndex_ : 0;
    sc.normal = c.manifold.normal;
    if (sc.b == 0) {  // the solver wants the static world first
      std::swap(sc.a, sc.b);
      sc.normal = -sc.normal;
    }
    sc.friction = 0.5f * (c.a->friction + c.b->friction);
    sc.count = c.manifold.count;
    const SolverBody& a = solverBodies_[sc.a];
    const SolverBody& b = solverBodies_[sc.b];
    sc.linA = scale(a.invMass, sc.normal);
    sc.linB = scale(b.invMass, sc.normal);
    // Each point's offsets from the centres and its places on the two surfaces.
    const Surfaces on(c.manifold.points, sc.normal);
    const lanes::M4 held = lanes::M4{0, 1, 2, 3} < sc.count;
    sc.rA = lanes::keep(held, minus(on.at, a.com));
    sc.rB = lanes::keep(held, minus(on.at, b.com));
    sc.localA = lanes::keep(held, transposedTimes(a.rotation, minus(on.a, a.com)));
    sc.localB = lanes::keep(held, transposedTimes(b.rotation, minus(on.b, b.com)));
    for (int i = 0; i < sc.count; ++i) {
      sc.separation[i] = c.manifold.points[i].separation;
      sc.pressed[i] = c.impulses[i];
    }
    sc.slide[0] = c.friction[0];
    sc.slide[1] = c.friction[1];
    sc.twist = c.friction[2];
    solverOf_[k] = static_cast<int>(used) - 1;
    if (!c.touching) arriving_.push_back(solverOf_[k]);  // touching is still last step's here
  }
  solverContacts_.resize(used);
}

void PhysicsWorld::solveContactVelocities(float dt) {
  batches_.build(solverContacts_, solverBodies_, 1 / dt);
  for (int i = 0; i < kVelocityIterations; ++i)
    if (!batches_.solve(kConverged)) break;
  batches_.store(solverContacts_, solverBodies_);
}

// Dynamic bodies move by their velocities, kinematic ones to their targets.
void PhysicsWorld::moveBodies(float dt) {
  for (const Rigidbody* b : bodies_) {
    SolverBody& s = solverBodies_[b->solverIndex_];
    if (b->isKinematic) {
      if (!b->kinematicMoving_) continue;
      s.com = b->kinematicTarget_.position + b->kinematicTarget_.rotation * b->localCenter_;
      s.q = b->kinematicTarget_.rotation;
      s.rotation = Mat3::rotation(s.q);
      continue;
    }
    if (b->asleep_) continue;
    s.com += s.v * dt;
    if (s.w != Vec3{}) {
      s.q = rotated(s.q, s.w * dt);
      s.rotation = Mat3::rotation(s.q);
    }
  }
}

void PhysicsWorld::removeOverlap() {
  for (int i = 0; i < kPositionIterations; ++i)
    if (solvePositions(solverBodies_, solverContacts_)) break;
}

// A body that has just closed a gap arrives with the speed it closed it at;
// take that off where it now touches, so the impact is over by the time a begin
// is heard and a force added then acts in full. Contacts that touched already
// were solved with no gap to close and need nothing more.
void PhysicsWorld::endImpacts() {
  if (arriving_.empty()) return;
  prepareImpacts(solverBodies_, solverContacts_, arriving_, kContactOffset, impactRows_);
  for (int i = 0; i < kVelocityIterations; ++i)
    if (!resolveImpacts(solverBodies_, solverContacts_, arriving_, impactRows_, kConverged)) break;
}

// Impulses carried to the next step's warm start.
void PhysicsWorld::keepImpulses() {
  for (size_t k = 0; k < contacts_.size(); ++k) {
    if (solverOf_[k] < 0) continue;
    const SolverContact& sc = solverContacts_[solverOf_[k]];
    Contact& c = contacts_[k];
    for (int i = 0; i < sc.count; ++i) c.impulses[i] = sc.pressed[i];
    c.friction[0] = sc.slide[0];
    c.friction[1] = sc.slide[1];
    c.friction[2] = sc.twist;
  }
}

void PhysicsWorld::updateSleep(float dt) {
  std::vector<int>& root = islandRoot_;
  root.resize(bodies_.size() + 1);
  for (size_t i = 0; i < root.size(); ++i) root[i] = static_cast<int>(i);
  auto findRoot = [&](int i) {
    while (root[i] != i) i = root[i] = root[root[i]];
    return i;
  };
  auto awakeDynamic = [](const Rigidbody* b) { return b && !b->isKinematic && !b->asleep_; };
  for (Rigidbody* b : bodies_) {
    if (!awakeDynamic(b)) continue;
    const SolverBody& s = solverBodies_[b->solverIndex_];
    const bool still =
        s.v.lengthSquared() < kSleepSpeed * kSleepSpeed && s.w.lengthSquared() < kSleepSpeed * kSleepSpeed;
    b->restTime_ = still ? b->restTime_ + dt : 0;
  }
  for (const Contact& c : contacts_) {
    if (c.trigger || !c.touching) continue;
    Rigidbody* a = c.a->body_;
    Rigidbody* b = c.b->body_;
    if (awakeDynamic(a) && awakeDynamic(b)) {
      root[findRoot(a->solverIndex_)] = findRoot(b->solverIndex_);
    } else {
      // Resting on something that moves is not rest.
      if (awakeDynamic(a) && isActive(*c.b)) a->restTime_ = 0;
      if (awakeDynamic(b) && isActive(*c.a)) b->restTime_ = 0;
    }
  }
  std::vector<float>& islandRest = islandRest_;
  islandRest.assign(root.size(), kTimeToSleep);
  for (const Rigidbody* b : bodies_)
    if (awakeDynamic(b))
      islandRest[findRoot(b->solverIndex_)] = std::min(islandRest[findRoot(b->solverIndex_)], b->restTime_);
  for (Rigidbody* b : bodies_) {
    if (!awakeDynamic(b) || islandRest[findRoot(b->solverIndex_)] < kTimeToSleep) continue;
    b->asleep_ = true;
    SolverBody& s = solverBodies_[b->solverIndex_];
    s.v = s.w = {};
  }
}

void PhysicsWorld::writeBack() {
  for (Rigidbody* b : bodies_) {
    if (b->isKinematic) {
      if (b->kinematicMoving_) b->pose_ = b->kinematicTarget_;
      continue;
    }
    const SolverBody& s = solverBodies_[b->solverIndex_];
    const SolverBody& s0 = startBodies_[b->solverIndex_];
    b->velocity_ = s.v;
    b->angularVelocity_ = s.w;
    if (s.com == s0.com && s.q == s0.q) continue;
    Placement p = b->pose_;
    if (!(s.q == s0.q)) p.rotation = s.q;
    // Moved by the change of the centre and by turning about it (no turning term when the
    // centre is the body's origin, as for most bodies); exact on frozen axes.
    Vec3 shift = s.com - s0.com;
    if (!(b->localCenter_ == Vec3{})) shift -= p.rotation * b->localCenter_ - b->pose_.rotation * b->localCenter_;
    p.position += shift;
    const Vec3 free = b->freePosition();
    for (int i = 0; i < 3; ++i)
      if (free[i] == 0) p.position[i] = b->pose_.position[i];
    SceneObject& o = b->object();
    if (!(p.position == b->pose_.position)) o.setPosition(p.position);
    if (!(p.rotation == b->pose_.rotation)) o.setRotation(p.rotation);
    b->pose_ = p;
    b->written_ = worldPlacement(o);
  }
}

// ---- Events -------------------------------------------------------------------

void PhysicsWorld::queueEvents(std::vector<Event>& out, EventKind kind, const Collider& a, const Collider& b,
                               Vec3 point, Vec3 normal) const {
  // Only to objects with a component that hears contacts (most of a pile's boxes have none).
  auto to = [&](const Collider& self, const Collider& other, Vec3 n) {
    if (self.object().hearsContacts()) out.push_back({kind, &self.object(), &other.object(), point, n});
    // A collider under its body's object tells the body's object too.
    if (self.body_ && &self.body_->object() != &self.object() && self.body_->object().hearsContacts())
      out.push_back({kind, &self.body_->object(), &other.object(), point, n});
  };
  to(a, b, -normal);
  to(b, a, normal);
}

// Touching is judged after the step, where the bodies ended up.
void PhysicsWorld::updateTouching() {
  for (size_t k = 0; k < contacts_.size(); ++k) {
    Contact& c = contacts_[k];
    c.wasTouching = c.touching;
    if (c.manifold.count == 0) {
      c.touching = false;
      continue;
    }
    if (solverOf_[k] < 0 && !isActive(*c.a) && !isActive(*c.b)) continue;  // at rest: as before
    if (solverOf_[k] >= 0) {
      const float s = lowestSeparationNow(solverBodies_, solverContacts_[solverOf_[k]]);
      c.touching = c.trigger ? s < 0 : s <= kContactOffset;
      continue;
    }
    float s = std::numeric_limits<float>::max();
    for (int i = 0; i < c.manifold.count; ++i) {
      const ContactPoint& p = c.manifold.points[i];
      const Vec3 half = c.manifold.normal * (p.separation * 0.5f);
      const int ia = c.a->body_ ? c.a->body_->solverIndex_ : 0, ib = c.b->body_ ? c.b->body_->solverIndex_ : 0;
      const Vec3 pa = carried(startBodies_[ia], solverBodies_[ia], p.position - half);
      const Vec3 pb = carried(startBodies_[ib], solverBodies_[ib], p.position + half);
      s = std::min(s, dot(pb - pa, c.manifold.normal));
    }
    c.touching = c.trigger ? s < 0 : s <= kContactOffset;
  }
}

// Ends first, so that a body passing from one piece of ground to the next
// hears the old contact end before the new one begins.
void PhysicsWorld::collectEvents() {
  events_.assign(pendingEnds_.begin(), pendingEnds_.end());  // keeping both lists' room from step to step
  pendingEnds_.clear();
  for (const Contact& c : ended_)
    if (!c.trigger && c.touching) queueEvents(events_, EventKind::End, *c.a, *c.b, c.point, c.normal);
  for (const Contact& c : contacts_)
    if (!c.trigger && !c.touching && c.wasTouching) queueEvents(events_, EventKind::End, *c.a, *c.b, c.point, c.normal);
  for (const Contact& c : contacts_)
    if (!c.trigger && c.touching)
      queueEvents(events_, c.wasTouching ? EventKind::Persist : EventKind::Begin, *c.a, *c.b, c.point, c.normal);
  for (const Contact& c : contacts_)
    if (c.trigger && c.touching && !c.wasTouching)
      queueEvents(events_, EventKind::TriggerEntered, *c.a, *c.b, c.point, c.normal);
}

void PhysicsWorld::deliverEvents() {
  // A callback may destroy objects (objectDestroyed marks their events), add
  // components, or switch colliders off (their ends wait for the next step);
  // none of that moves events_.
  for (size_t i = 0; i < events_.size(); ++i) {
    if (!events_[i].valid) continue;
    const Event e = events_[i];
    const Collision hit{e.other, e.other->tag, e.point, e.normal};
    for (size_t k = 0; events_[i].valid && k < e.self->components().size(); ++k) {
      Component* c = e.self->components()[k].get();
      if (!c->hearsContacts() || !c->isActiveAndEnabled()) continue;
      switch (e.kind) {
        case EventKind::Begin: c->onCollisionBegin(hit); break;
        case EventKind::Persist: c->onCollisionPersist(hit); break;
        case EventKind::End: c->onCollisionEnd(hit); break;
        case EventKind::TriggerEntered: c->onTriggerEntered(hit); break;
      }
    }
  }
  events_.clear();
}

}  // namespace engine
