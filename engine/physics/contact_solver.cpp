#include "engine/physics/contact_solver.h"

#include <bit>
#include <limits>

namespace engine::physics {

namespace {

constexpr float kBaumgarte = 0.6f;      // share of the overlap removed per position pass
constexpr float kMaxCorrection = 0.2f;  // per pass, so a deep overlap resolves over a few passes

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

}  // namespace

void prepareImpacts(const std::vector<SolverBody>& bodies, std::vector<SolverContact>& contacts,
                    const std::vector<int>& arriving, float touching, std::vector<SolverRow>& rows) {
  rows.resize(4 * arriving.size());
  for (size_t n = 0; n < arriving.size(); ++n) {
    SolverContact& c = contacts[arriving[n]];
    c.touchingNow = 0;
    for (int i = 0; i < c.count; ++i) {
      rows[4 * n + i] = makeRow(bodies[c.a], bodies[c.b], c.points[i].rA, c.points[i].rB, c.normal, c.linA, c.linB);
      c.impact[i] = 0;
      if (separationNow(bodies, c, i) <= touching) c.touchingNow |= 1u << i;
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

float separationNow(const std::vector<SolverBody>& bodies, const SolverContact& c, int i) {
  const SolverBody& a = bodies[c.a];
  const SolverBody& b = bodies[c.b];
  const SolverPoint& p = c.points[i];
  return dot(b.com + b.rotation * p.localB - a.com - a.rotation * p.localA, c.normal);
}

float lowestSeparationNow(const std::vector<SolverBody>& bodies, const SolverContact& c) {
  if (asLastSeen(bodies[c.a], bodies[c.b], c)) return c.lowest;
  float s = std::numeric_limits<float>::max();
  for (int i = 0; i < c.count; ++i) s = std::min(s, separationNow(bodies, c, i));
  return s;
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
    for (int i = 0; i < c.count; ++i) {
      const SolverPoint& p = c.points[i];
      const Vec3 rA = a.rotation * p.localA, rB = b.rotation * p.localB;
      const float s = dot(b.com + rB - a.com - rA, c.normal);
      c.lowest = std::min(c.lowest, s);
      const float correction = std::clamp(kBaumgarte * (s + kLinearSlop), -kMaxCorrection, 0.0f);
      if (correction == 0) continue;
      c.corrected = true;
      if (c.a != 0) ++a.shifts;  // the static world never shifts
      ++b.shifts;
      const SolverRow row = makeRow(a, b, rA, rB, c.normal, c.linA, c.linB);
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
