#include "engine/physics/contact_solver.h"

#include <bit>
#include <limits>

#include "engine/physics/lanes.h"

namespace engine::physics {

namespace {

constexpr float kBaumgarte = 0.6f;      // share of the overlap removed per position pass
constexpr float kMaxCorrection = 0.2f;  // per pass, so a deep overlap resolves over a few passes

using lanes::F4;
using lanes::M4;
using lanes::V4;

// A row along dir at offsets rA, rB; linA and linB are the bodies' velocity changes per unit impulse.
SolverRow makeRow(const SolverBody& a, const SolverBody& b, Vec3 rA, Vec3 rB, Vec3 dir, Vec3 linA, Vec3 linB) {
  SolverRow r;
  r.angA = cross(rA, dir);
  r.angB = cross(rB, dir);
  r.turnA = a.invInertia * r.angA;
  r.turnB = b.invInertia * r.angB;
  const float k = dot(dir, linA) + dot(dir, linB) + dot(r.angA, r.turnA) + dot(r.angB, r.turnB);
  r.mass = k > 0 ? 1 / k : 0;
  return r;
}

// The rows of one contact solved against the static world (a is index 0,
// never moved) or between two bodies. Each keeps its accumulated impulse in
// [lo, hi] and applies only the change. The velocities are worked on in
// locals and stored back once, since the two bodies never alias.
template <bool kStaticA>
struct Pair {
  Vec3 va, wa, vb, wb;
  bool busy = false;  // some row still changed a speed by more than the tolerance
  float tolerance = 0;

  Pair(const SolverBody& a, const SolverBody& b, float tol) : va(a.v), wa(a.w), vb(b.v), wb(b.w), tolerance(tol) {}
  void store(SolverBody& a, SolverBody& b) const {
    if constexpr (!kStaticA) {
      a.v = va;
      a.w = wa;
    }
    b.v = vb;
    b.w = wb;
  }
  float speed(const SolverRow& r, Vec3 dir) const {
    if constexpr (kStaticA) return dot(vb, dir) + dot(wb, r.angB);
    return dot(vb - va, dir) + dot(wb, r.angB) - dot(wa, r.angA);
  }
  void push(const SolverRow& r, Vec3 linA, Vec3 linB, float impulse) {
    if constexpr (!kStaticA) {
      va -= linA * impulse;
      wa -= r.turnA * impulse;
    }
    vb += linB * impulse;
    wb += r.turnB * impulse;
  }
  // The row's impulse so far in impulse, kept at least zero.
  void solve(const SolverRow& r, float& impulse, Vec3 dir, Vec3 linA, Vec3 linB) {
    const float total = std::max(impulse - r.mass * speed(r, dir), 0.0f);
    const float change = total - impulse;
    push(r, linA, linB, change);
    impulse = total;
    busy = busy || std::fabs(change) > tolerance * r.mass;
  }
  // The touching points in order, lowest first, with no test per point.
  void resolveImpacts(SolverContact& c, const SolverRow* rows) {
    for (unsigned left = c.touchingNow; left != 0; left &= left - 1) {
      const int i = std::countr_zero(left);
      solve(rows[i], c.impact[i], c.normal, c.linA, c.linB);
    }
  }
};

// Runs f(pair, c) with the pair kind that fits the contact and stores the
// velocities back; true if some row is still busy.
template <class F>
bool onPair(std::vector<SolverBody>& bodies, SolverContact& c, float tolerance, F f) {
  if (c.a == 0) {
    Pair<true> pair(bodies[0], bodies[c.b], tolerance);
    f(pair, c);
    pair.store(bodies[0], bodies[c.b]);
    return pair.busy;
  }
  Pair<false> pair(bodies[c.a], bodies[c.b], tolerance);
  f(pair, c);
  pair.store(bodies[c.a], bodies[c.b]);
  return pair.busy;
}

// Whether the last position pass saw the contact as it is: it corrected
// nothing and neither body has shifted since. One test for the three, since
// which way it goes changes from contact to contact.
bool asLastSeen(const SolverBody& a, const SolverBody& b, const SolverContact& c) {
  return (static_cast<uint32_t>(c.corrected) | (a.shifts ^ c.shiftsA) | (b.shifts ^ c.shiftsB)) == 0;
}

// The contact's points at the bodies' current placement, one per lane, each
// worked out as one point alone would be: its offsets from the centres and its
// separation along the normal.
struct PointsNow {
  V4 rA, rB;
  F4 separation;
  PointsNow(const SolverBody& a, const SolverBody& b, const SolverContact& c)
      : rA(lanes::times(a.rotation, c.localA)), rB(lanes::times(b.rotation, c.localB)) {
    const V4 d = lanes::minus(lanes::minus(lanes::plus(rB, b.com), a.com), rA);  // b.com + rB - a.com - rA
    separation = d.x * c.normal.x + d.y * c.normal.y + d.z * c.normal.z;
  }
  static int firstOf(int count) { return (1 << count) - 1; }  // the lanes of the first count points
};

// The lowest of the separations in the lanes of bits that are numbers, or the
// largest float if none is (as the smaller of each in turn, which passes a NaN by).
float lowestOf(F4 separation, int bits) {
  const M4 in = (M4{1, 2, 4, 8} & bits) != 0;
  const F4 s =
      lanes::pick(in & (separation == separation), separation, lanes::splat(std::numeric_limits<float>::max()));
  const F4 half = lanes::atMost(s, __builtin_shufflevector(s, s, 2, 3, 0, 1));
  return std::min(half[0], half[1]);
}

}  // namespace

void prepareImpacts(const std::vector<SolverBody>& bodies, std::vector<SolverContact>& contacts,
                    const std::vector<int>& arriving, float touching, std::vector<SolverRow>& rows) {
  rows.resize(4 * arriving.size());
  for (size_t n = 0; n < arriving.size(); ++n) {
    SolverContact& c = contacts[arriving[n]];
    const PointsNow now(bodies[c.a], bodies[c.b], c);
    c.touchingNow = static_cast<unsigned>(lanes::bits(now.separation <= touching) & PointsNow::firstOf(c.count));
    for (int i = 0; i < c.count; ++i) {
      rows[4 * n + i] =
          makeRow(bodies[c.a], bodies[c.b], lanes::lane(c.rA, i), lanes::lane(c.rB, i), c.normal, c.linA, c.linB);
      c.impact[i] = 0;
    }
  }
}

bool resolveImpacts(std::vector<SolverBody>& bodies, std::vector<SolverContact>& contacts,
                    const std::vector<int>& arriving, const std::vector<SolverRow>& rows, float tolerance) {
  bool busy = false;
  for (size_t n = 0; n < arriving.size(); ++n) {
    const SolverRow* own = &rows[4 * n];
    busy = onPair(bodies, contacts[arriving[n]], tolerance,
                  [own](auto& pair, SolverContact& c) { pair.resolveImpacts(c, own); }) ||
           busy;
  }
  return busy;
}

float lowestSeparationNow(const std::vector<SolverBody>& bodies, const SolverContact& c) {
  if (asLastSeen(bodies[c.a], bodies[c.b], c)) return c.lowest;
  return lowestOf(PointsNow(bodies[c.a], bodies[c.b], c).separation, PointsNow::firstOf(c.count));
}

bool solvePositions(std::vector<SolverBody>& bodies, std::vector<SolverContact>& contacts) {
  float deepest = 0;
  for (SolverContact& c : contacts) {
    SolverBody& a = bodies[c.a];
    SolverBody& b = bodies[c.b];
    if (asLastSeen(a, b, c)) {
      deepest = std::min(deepest, c.lowest);
      continue;
    }
    c.corrected = false;
    c.lowest = std::numeric_limits<float>::max();
    // The points one after another: each seen where the corrections of those
    // before it put the bodies. All four are seen at once, and seen again only
    // after one of them corrects (most correct nothing).
    const int points = PointsNow::firstOf(c.count);
    for (int unseen = points; unseen != 0;) {
      const PointsNow now(a, b, c);
      const F4 pushed = kBaumgarte * (now.separation + kLinearSlop);
      const int correcting = unseen & ~lanes::bits(pushed >= 0);  // those the clamp below leaves not zero
      const int i = std::countr_zero(static_cast<unsigned>(correcting | 16));
      const int seen = unseen & ((2 << i) - 1);  // up to and with i
      c.lowest = std::min(c.lowest, lowestOf(now.separation, seen));
      unseen &= ~seen;
      if (correcting == 0) break;
      c.corrected = true;
      if (c.a != 0) ++a.shifts;  // the static world never shifts
      ++b.shifts;
      const float correction = std::clamp(pushed[i], -kMaxCorrection, 0.0f);
      const SolverRow row = makeRow(a, b, lanes::lane(now.rA, i), lanes::lane(now.rB, i), c.normal, c.linA, c.linB);
      const float impulse = -correction * row.mass;
      a.com -= c.linA * impulse;
      b.com += c.linB * impulse;
      if (row.turnA != Vec3{}) {
        a.q = rotated(a.q, row.turnA * -impulse);
        a.rotation = Mat3::rotation(a.q);
      }
      if (row.turnB != Vec3{}) {
        b.q = rotated(b.q, row.turnB * impulse);
        b.rotation = Mat3::rotation(b.q);
      }
    }
    deepest = std::min(deepest, c.lowest);
    c.shiftsA = a.shifts;
    c.shiftsB = b.shifts;
  }
  return deepest >= -3 * kLinearSlop;
}

}  // namespace engine::physics
