#include "engine/physics/contact_batches.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/physics/lanes.h"

namespace engine::physics {

namespace {

using namespace lanes;

// The four bodies of one side of a batch, velocities only.
struct Side {
  V4 v, w;
};

}  // namespace

void ContactBatches::build(const std::vector<SolverContact>& contacts, const std::vector<SolverBody>& bodies,
                           float invDt) {
  // Each contact joins the first group with room after the groups that hold its
  // moving bodies' earlier contacts; contacts against the static world and
  // between two bodies go in groups of their own kind.
  lastGroup_.assign(bodies.size(), -1);
  groups_.clear();
  int open[2] = {0, 0};  // per kind: every group of that kind before this one is full
  for (size_t k = 0; k < contacts.size(); ++k) {
    const SolverContact& c = contacts[k];
    const bool staticA = c.a == 0;
    int& firstOpen = open[staticA ? 0 : 1];
    while (firstOpen < static_cast<int>(groups_.size()) &&
           (groups_[firstOpen].staticA != staticA || groups_[firstOpen].count == 4))
      ++firstOpen;
    int g = std::max(firstOpen, lastGroup_[c.b] + 1);
    if (!staticA) g = std::max(g, lastGroup_[c.a] + 1);
    while (g < static_cast<int>(groups_.size()) && (groups_[g].staticA != staticA || groups_[g].count == 4)) ++g;
    if (g == static_cast<int>(groups_.size())) groups_.push_back({{}, 0, staticA});
    Group& group = groups_[g];
    group.members[group.count++] = static_cast<int>(k);
    lastGroup_[c.b] = g;
    if (!staticA) lastGroup_[c.a] = g;
  }
  speeds_.resize(bodies.size());
  for (size_t i = 0; i < bodies.size(); ++i) {
    const SolverBody& b = bodies[i];
    speeds_[i] = {F4{b.v.x, b.v.y, b.v.z, b.w.x}, F4{b.w.y, b.w.z, 0, 0}};
  }
  batches_.resize(groups_.size());
  for (size_t g = 0; g < groups_.size(); ++g) {
    fill(batches_[g], contacts, bodies, groups_[g].members, groups_[g].count, groups_[g].staticA, invDt);
    warmStart(batches_[g]);
  }
}

namespace {

using Row = ContactBatches::Row;
using Twist = ContactBatches::Twist;

// What a unit impulse along a direction does to a side's velocity: its inverse
// masses times the direction, worked out where needed rather than stored, so
// that the batches stay small and a pass holds few of them at once.
V4 linear(const V4& invMass, const V4& dir) { return times(invMass, dir); }
// v in the lanes of m, -0 in the others: added after a multiplication by a
// change of +0, it leaves every value as it was, -0 included (+0 would make -0 +0).
V4 nothingOutside(M4 m, const V4& v) {
  const F4 minusZero = splat(-0.0f);
  return {pick(m, v.x, minusZero), pick(m, v.y, minusZero), pick(m, v.z, minusZero)};
}

// Four 3x3 matrices, one per lane, by columns.
struct M34 {
  V4 c0, c1, c2;
  V4 operator*(const V4& v) const {
    return {c0.x * v.x + c1.x * v.y + c2.x * v.z, c0.y * v.x + c1.y * v.y + c2.y * v.z,
            c0.z * v.x + c1.z * v.y + c2.z * v.z};
  }
};

// A row's mass from what a unit impulse does along it: 1 / k, or 0 where k is not positive or outside m.
F4 massOf(F4 k, M4 m) {
  const M4 positive = k > 0;
  const F4 one = splat(1);
  return keep(m & positive, one / pick(positive, k, one));
}

// A row's angular half and mass for the lanes of m, each lane worked as
// makeRow works one contact; the impulse is left as it is. The other lanes get
// rows that change nothing, exactly: zero, and -0 for b's turn (see Lanes).
void makeRows(Row& r, const M34& invA, const M34& invB, const V4& rA, const V4& rB, const V4& dir, const V4& linA,
              const V4& linB, M4 m) {
  const V4 angA = cross4(rA, dir), angB = cross4(rB, dir);
  const V4 turnA = invA * angA, turnB = invB * angB;
  const F4 k = dot4(dir, linA) + dot4(dir, linB) + dot4(angA, turnA) + dot4(angB, turnB);
  r.angA = keep(m, angA);
  r.angB = keep(m, angB);
  r.turnA = keep(m, turnA);
  r.turnB = nothingOutside(m, turnB);
  r.mass = massOf(k, m);
}

// The twist about the normal: no linear half, and the normal itself as the angular one.
void makeTwists(Twist& r, const M34& invA, const M34& invB, const V4& n, M4 m) {
  const V4 turnA = invA * n, turnB = invB * n;
  const F4 k = dot4(n, turnA) + dot4(n, turnB);
  r.turnA = keep(m, turnA);
  r.turnB = keep(m, turnB);
  r.mass = massOf(k, m);
}

// The same thing of four contacts, one per lane.
template <class F>
F4 across(const SolverContact* const* in, F f) {
  return F4{f(*in[0]), f(*in[1]), f(*in[2]), f(*in[3])};
}
template <class F>
V4 acrossVec(const SolverContact* const* in, F f) {
  const Vec3 v[4] = {f(*in[0]), f(*in[1]), f(*in[2]), f(*in[3])};
  return {F4{v[0].x, v[1].x, v[2].x, v[3].x}, F4{v[0].y, v[1].y, v[2].y, v[3].y}, F4{v[0].z, v[1].z, v[2].z, v[3].z}};
}
// Rows to columns: from four (x, y, z, w) vectors, the x of each, the y of each...
void transpose(F4 r0, F4 r1, F4 r2, F4 r3, F4& c0, F4& c1, F4& c2, F4& c3) {
  const F4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5), t1 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
  const F4 t2 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7), t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
  c0 = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
  c1 = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
  c2 = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
  c3 = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
}

// Four floats from p on.
F4 four(const void* p) {
  F4 f;
  std::memcpy(&f, p, sizeof f);
  return f;
}
// What four contacts each hold one per point, turned to one contact per lane:
// out[i] holds each contact's point i.
template <class F>
void acrossLanes(const SolverContact* const* in, F4 (&out)[4], F f) {
  transpose(f(*in[0]), f(*in[1]), f(*in[2]), f(*in[3]), out[0], out[1], out[2], out[3]);
}
template <class F>
void acrossLanes(const SolverContact* const* in, V4 (&out)[4], F f) {
  F4 x[4], y[4], z[4];
  acrossLanes(in, x, [&](const SolverContact& c) { return f(c).x; });
  acrossLanes(in, y, [&](const SolverContact& c) { return f(c).y; });
  acrossLanes(in, z, [&](const SolverContact& c) { return f(c).z; });
  for (int i = 0; i < 4; ++i) out[i] = {x[i], y[i], z[i]};
}

// What an impulse does to one side's four bodies: their inverse masses and
// inertias, one body per lane, read as the twelve floats they are in a row.
struct Inverses {
  V4 mass;
  M34 inertia;
};
static_assert(offsetof(SolverBody, invInertia) == offsetof(SolverBody, invMass) + sizeof(Vec3) &&
              sizeof(Mat3) == 3 * sizeof(Vec3));
Inverses inverses(const SolverBody* const* body) {
  F4 f[12];
  for (int r = 0; r < 3; ++r) {
    auto row = [r](const SolverBody* b) { return four(reinterpret_cast<const char*>(&b->invMass) + r * sizeof(F4)); };
    transpose(row(body[0]), row(body[1]), row(body[2]), row(body[3]), f[4 * r], f[4 * r + 1], f[4 * r + 2],
              f[4 * r + 3]);
  }
  return {{f[0], f[1], f[2]}, {{f[3], f[4], f[5]}, {f[6], f[7], f[8]}, {f[9], f[10], f[11]}}};
}

V4 pickVec(M4 m, const V4& yes, const V4& no) {
  return {pick(m, yes.x, no.x), pick(m, yes.y, no.y), pick(m, yes.z, no.z)};
}
V4 scaled(const V4& v, F4 s) { return {v.x * s, v.y * s, v.z * s}; }
F4 length4(const V4& v) { return lanes::root(v.x * v.x + v.y * v.y + v.z * v.z); }

// Per lane, unit vectors t1, t2 completing n to an orthonormal basis: n
// crossed with the world axis least aligned with it, for a well-conditioned
// basis (none where n is none).
void tangents(const V4& n, V4& t1, V4& t2) {
  const F4 one = splat(1), none{};
  const M4 offX = magnitude(n.x) < splat(0.57735f), offY = magnitude(n.y) < splat(0.57735f);
  const V4 axis{pick(offX, one, none), pick(offX, none, pick(offY, one, none)), pick(offX | offY, none, one)};
  const V4 c = cross4(n, axis);
  const F4 l = length4(c);
  t1 = keep(l > splat(1e-12f), V4{c.x / l, c.y / l, c.z / l});
  t2 = cross4(n, t1);
}

// What a lane not in use reads: no points, nothing pressed, the static world on both sides.
const SolverContact kNone{};

}  // namespace

// The contacts go into the lanes four at a time, as whole vectors; a lane not
// in use gets nothing, a point a contact lacks a zero row. The rows past the
// batch's most points are never read, so they are left as they were.
void ContactBatches::fill(Batch& batch, const std::vector<SolverContact>& contacts,
                          const std::vector<SolverBody>& bodies, const int* members, int count, bool staticA,
                          float invDt) {
  const SolverContact* in[4];
  batch.staticA = staticA;
  batch.rowsInAny = 0;
  for (int l = 0; l < 4; ++l) {
    in[l] = l < count ? &contacts[members[l]] : &kNone;
    batch.a[l] = in[l]->a;
    batch.b[l] = in[l]->b;
    if (l >= count) continue;
    batch.rowsInAny = std::max(batch.rowsInAny, in[l]->count);
  }
  batch.points = M4{in[0]->count, in[1]->count, in[2]->count, in[3]->count};
  const M4 used = batch.lanes();
  batch.normal = acrossVec(in, [](const SolverContact& c) { return c.normal; });
  tangents(batch.normal, batch.tangent[0], batch.tangent[1]);
  const SolverBody* sideA[4] = {&bodies[in[0]->a], &bodies[in[1]->a], &bodies[in[2]->a], &bodies[in[3]->a]};
  const SolverBody* sideB[4] = {&bodies[in[0]->b], &bodies[in[1]->b], &bodies[in[2]->b], &bodies[in[3]->b]};
  const Inverses invA = inverses(sideA), invB = inverses(sideB);
  batch.invMassA = invA.mass;
  batch.invMassB = invB.mass;
  batch.friction = across(in, [](const SolverContact& c) { return c.friction; });
  V4 rA[4], rB[4];
  F4 gap[4], pressed[4];
  acrossLanes(in, rA, [](const SolverContact& c) -> const V4& { return c.rA; });
  acrossLanes(in, rB, [](const SolverContact& c) -> const V4& { return c.rB; });
  acrossLanes(in, gap, [](const SolverContact& c) { return four(c.separation); });
  acrossLanes(in, pressed, [](const SolverContact& c) { return four(c.pressed); });
  for (int i = 0; i < 4; ++i) {
    const M4 on = batch.pointOn(i);
    rA[i] = keep(on, rA[i]);
    rB[i] = keep(on, rB[i]);
    batch.bias[i] = keep(on & (gap[i] > 0), gap[i] * splat(invDt));
    batch.rows[i].impulse = keep(on, pressed[i]);
  }
  for (int k = 0; k < 2; ++k) batch.slide[k].impulse = across(in, [k](const SolverContact& c) { return c.slide[k]; });
  batch.twist.impulse = across(in, [](const SolverContact& c) { return c.twist; });
  // Friction acts at the middle of the points, the twist with their mean distance from it as its lever.
  V4 middleA{}, middleB{};
  for (int i = 0; i < 4; ++i) {
    const M4 on = batch.pointOn(i);
    middleA = pickVec(on, plus(middleA, rA[i]), middleA);
    middleB = pickVec(on, plus(middleB, rB[i]), middleB);
  }
  const F4 share = splat(1) / __builtin_convertvector(batch.points, F4);
  middleA = keep(used, scaled(middleA, share));
  middleB = keep(used, scaled(middleB, share));
  F4 spread{};
  for (int i = 0; i < 4; ++i) spread = pick(batch.pointOn(i), spread + length4(minus(rA[i], middleA)) * share, spread);
  batch.spread = keep(used, spread);
  const V4 linA = linear(batch.invMassA, batch.normal), linB = linear(batch.invMassB, batch.normal);
  for (int i = 0; i < batch.rowsInAny; ++i)
    makeRows(batch.rows[i], invA.inertia, invB.inertia, rA[i], rB[i], batch.normal, linA, linB, batch.pointOn(i));
  for (const int k : {0, 1})
    makeRows(batch.slide[k], invA.inertia, invB.inertia, middleA, middleB, batch.tangent[k],
             linear(batch.invMassA, batch.tangent[k]), linear(batch.invMassB, batch.tangent[k]), batch.lanes());
  makeTwists(batch.twist, invA.inertia, invB.inertia, batch.normal, batch.lanes());
}

namespace {

inline void addScaled(V4& v, const V4& d, F4 s) { v = {v.x + d.x * s, v.y + d.y * s, v.z + d.z * s}; }
inline void subScaled(V4& v, const V4& d, F4 s) { v = {v.x - d.x * s, v.y - d.y * s, v.z - d.z * s}; }

// Every lane does the arithmetic of every row. A lane not in use reads the
// static world, whose velocities are +0, and its rows are zero, so it stays
// as it was and is never stored. A lane whose contact lacks a point has that
// point's row zero (its mass and impulse +0): its change comes out +0, and
// with a's velocity changes +0 (subtracted) and b's -0 (added) it leaves the
// lane's velocities exactly as they were, -0 included, as if skipped.
// Whether a row is busy is watched only while kWatch (see solve).
template <bool kStaticA, bool kWatch>
struct Lanes {
  Side a, b;
  M4 busy{};
  F4 tolerance;

  // The velocity changes of an impulse along a row.
  // A row with no linear half (kLinear false: the twist) leaves v alone.
  template <bool kLinear = true, class RowT>
  [[gnu::always_inline]] void push(const RowT& r, const V4& linA, const V4& linB, F4 impulse) {
    if constexpr (!kStaticA) {
      if constexpr (kLinear) subScaled(a.v, linA, impulse);
      subScaled(a.w, r.turnA, impulse);
    }
    if constexpr (kLinear) addScaled(b.v, linB, impulse);
    addScaled(b.w, r.turnB, impulse);
  }

  // The velocity changes per unit impulse along the normal for point i's row:
  // those the lanes lacking it would make are +0 for a, -0 for b.
  static void pointLinear(const ContactBatches::Batch& c, const V4& normalA, const V4& normalB, int i, V4& linA,
                          V4& linB) {
    const M4 on = c.pointOn(i);
    linA = keep(on, normalA);
    linB = nothingOutside(on, normalB);
  }

  // The impulses the rows hold, pushed in the order one contact alone pushes them.
  void warmStart(const ContactBatches::Batch& c) {
    const V4 zero{};
    const V4 normalA = linear(c.invMassA, c.normal), normalB = linear(c.invMassB, c.normal);
    for (int i = 0; i < c.rowsInAny; ++i) {
      V4 linA, linB;
      pointLinear(c, normalA, normalB, i, linA, linB);
      push(c.rows[i], linA, linB, c.rows[i].impulse);
    }
    for (int k = 0; k < 2; ++k)
      push(c.slide[k], linear(c.invMassA, c.tangent[k]), linear(c.invMassB, c.tangent[k]), c.slide[k].impulse);
    push<false>(c.twist, zero, zero, c.twist.impulse);
  }

  template <bool kLinear = true, class RowT>
  [[gnu::always_inline]] void solve(RowT& r, const V4& dir, const V4& linA, const V4& linB, F4 bias, F4 lo, F4 hi) {
    F4 speed;  // the twist turns about dir, the normal (kept zero in lanes not in use, as the rows are)
    if constexpr (!kLinear && kStaticA) speed = dot4(b.w, dir);
    else if constexpr (!kLinear) speed = dot4(b.w, dir) - dot4(a.w, dir);
    else if constexpr (kStaticA) speed = dot4(b.v, dir) + dot4(b.w, r.angB);
    else speed = dot4(minus(b.v, a.v), dir) + dot4(b.w, r.angB) - dot4(a.w, r.angA);
    F4 total = r.impulse - r.mass * (speed + bias);
    // Clamped to [lo, hi] in the form of a minimum and a maximum, which lo <= hi makes the same.
    total = atLeast(atMost(total, hi), lo);
    const F4 change = total - r.impulse;
    push<kLinear>(r, linA, linB, change);
    r.impulse = total;
    if constexpr (kWatch) busy |= magnitude(change) > tolerance * r.mass;
  }

  void solve(ContactBatches::Batch& c) {
    const V4 zero{};
    F4 pressed{};
    // A point a lane lacks holds +0, which leaves the sum as it is (never -0, starting from +0).
    for (int i = 0; i < c.rowsInAny; ++i) pressed += c.rows[i].impulse;
    const F4 limit = c.friction * pressed;
    for (int k = 0; k < 2; ++k)
      solve(c.slide[k], c.tangent[k], linear(c.invMassA, c.tangent[k]), linear(c.invMassB, c.tangent[k]), F4{}, -limit,
            limit);
    solve<false>(c.twist, c.normal, zero, zero, F4{}, -limit * c.spread, limit * c.spread);
    const V4 normalA = linear(c.invMassA, c.normal), normalB = linear(c.invMassB, c.normal);
    for (int i = 0; i < c.rowsInAny; ++i) {
      V4 linA, linB;
      pointLinear(c, normalA, normalB, i, linA, linB);
      solve(c.rows[i], c.normal, linA, linB, c.bias[i], F4{}, splat(1e30f));
    }
  }
};

using Speeds = ContactBatches::Speeds;

[[gnu::always_inline]] inline Side load(const std::vector<Speeds>& speeds, const int* index) {
  const Speeds* in[4] = {&speeds[index[0]], &speeds[index[1]], &speeds[index[2]], &speeds[index[3]]};
  Side s;
  transpose(in[0]->first, in[1]->first, in[2]->first, in[3]->first, s.v.x, s.v.y, s.v.z, s.w.x);
  F4 rest0, rest1;
  transpose(in[0]->second, in[1]->second, in[2]->second, in[3]->second, s.w.y, s.w.z, rest0, rest1);
  return s;
}

// Every lane is written: a lane not in use holds the static world's velocities
// as it read them, zero, and writes them back where it read them.
[[gnu::always_inline]] inline void save(const Side& s, std::vector<Speeds>& speeds, const int* index) {
  Speeds out[4];
  transpose(s.v.x, s.v.y, s.v.z, s.w.x, out[0].first, out[1].first, out[2].first, out[3].first);
  transpose(s.w.y, s.w.z, F4{}, F4{}, out[0].second, out[1].second, out[2].second, out[3].second);
  for (int l = 0; l < 4; ++l) speeds[index[l]] = out[l];
}

// Runs f(lanes) on the batch's bodies and stores their velocities back; the
// lanes' busy flags tell whether some row still changed a speed by much.
template <bool kStaticA, bool kWatch, class F>
bool onBatch(const ContactBatches::Batch& c, std::vector<Speeds>& bodies, float tolerance, F f) {
  Lanes<kStaticA, kWatch> lanes{};  // zeroed: the static world's side is never read
  lanes.tolerance = splat(tolerance);
  if constexpr (!kStaticA) lanes.a = load(bodies, c.a);
  lanes.b = load(bodies, c.b);
  f(lanes);
  if constexpr (!kStaticA) save(lanes.a, bodies, c.a);
  save(lanes.b, bodies, c.b);
  const M4 busy = lanes.busy;
  return (busy[0] | busy[1] | busy[2] | busy[3]) != 0;
}

}  // namespace

void ContactBatches::warmStart(const Batch& c) {
  auto warm = [&c](auto& lanes) { lanes.warmStart(c); };
  c.staticA ? onBatch<true, false>(c, speeds_, 0, warm) : onBatch<false, false>(c, speeds_, 0, warm);
}

bool ContactBatches::solve(float tolerance) {
  bool busy = false;
  for (Batch& c : batches_) {
    auto pass = [&c](auto& lanes) { lanes.solve(c); };
    // Once one row is busy the pass is: the rest are not watched.
    if (busy) c.staticA ? onBatch<true, false>(c, speeds_, 0, pass) : onBatch<false, false>(c, speeds_, 0, pass);
    else
      busy = c.staticA ? onBatch<true, true>(c, speeds_, tolerance, pass)
                       : onBatch<false, true>(c, speeds_, tolerance, pass);
  }
  return busy;
}

void ContactBatches::store(std::vector<SolverContact>& contacts, std::vector<SolverBody>& bodies) const {
  for (size_t i = 0; i < bodies.size(); ++i) {
    const Speeds& s = speeds_[i];
    bodies[i].v = {s.first[0], s.first[1], s.first[2]};
    bodies[i].w = {s.first[3], s.second[0], s.second[1]};
  }
  for (size_t g = 0; g < batches_.size(); ++g) {
    const Batch& batch = batches_[g];
    for (int l = 0; l < groups_[g].count; ++l) {
      SolverContact& c = contacts[groups_[g].members[l]];
      for (int i = 0; i < c.count; ++i) c.pressed[i] = batch.rows[i].impulse[l];
      for (int k = 0; k < 2; ++k) c.slide[k] = batch.slide[k].impulse[l];
      c.twist = batch.twist.impulse[l];
    }
  }
}

}  // namespace engine::physics
