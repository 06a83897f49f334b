#include "engine/physics/contact_batches.h"

#include <algorithm>

namespace engine::physics {

namespace {

using F4 = float __attribute__((vector_size(16)));
using M4 = int32_t __attribute__((vector_size(16)));

inline F4 pick(M4 m, F4 yes, F4 no) {
  return reinterpret_cast<F4>((reinterpret_cast<M4>(yes) & m) | (reinterpret_cast<M4>(no) & ~m));
}
F4 magnitude(F4 v) { return reinterpret_cast<F4>(reinterpret_cast<M4>(v) & 0x7fffffff); }
F4 splat(float f) { return F4{f, f, f, f}; }

// The four bodies of one side of a batch, velocities only.
struct Side {
  ContactBatches::V4 v, w;
};

}  // namespace

void ContactBatches::build(const std::vector<SolverContact>& contacts, size_t bodyCount, float invDt) {
  // Each contact's wave is one past the last wave of its moving bodies; within a
  // wave, contacts against the static world go first, in batches of their own.
  last_.assign(bodyCount, -1);
  wave_.resize(contacts.size());
  int groups = 0;
  for (size_t k = 0; k < contacts.size(); ++k) {
    const SolverContact& c = contacts[k];
    int w = last_[c.b] + 1;
    if (c.a != 0) w = std::max(w, last_[c.a] + 1);
    last_[c.b] = w;
    if (c.a != 0) last_[c.a] = w;
    wave_[k] = 2 * w + (c.a != 0 ? 1 : 0);
    groups = std::max(groups, wave_[k] + 1);
  }
  waveStart_.assign(groups + 1, 0);
  for (int g : wave_) ++waveStart_[g + 1];
  for (int g = 0; g < groups; ++g) waveStart_[g + 1] += waveStart_[g];
  order_.resize(contacts.size());
  for (size_t k = 0; k < contacts.size(); ++k) order_[waveStart_[wave_[k]]++] = static_cast<int>(k);
  // waveStart_[g] is now the end of group g.
  batches_.clear();
  int begin = 0;
  for (int g = 0; g < groups; ++g) {
    const int end = waveStart_[g];
    for (int first = begin; first < end; first += 4)
      fill(batches_.emplace_back(), contacts, &order_[first], std::min(4, end - first), g % 2 == 0, invDt);
    begin = end;
  }
}

void ContactBatches::fill(Batch& batch, const std::vector<SolverContact>& contacts, const int* members, int count,
                          bool staticA, float invDt) {
  batch.staticA = staticA;
  auto put = [](V4& to, int l, Vec3 v) {
    to.x[l] = v.x;
    to.y[l] = v.y;
    to.z[l] = v.z;
  };
  auto putRow = [&](Row& to, int l, const SolverRow& r) {
    put(to.angA, l, r.angA);
    put(to.angB, l, r.angB);
    put(to.turnA, l, r.turnA);
    put(to.turnB, l, r.turnB);
    to.mass[l] = r.mass;
    to.impulse[l] = r.impulse;
  };
  for (int l = 0; l < 4; ++l) {
    batch.contact[l] = -1;
    batch.a[l] = batch.b[l] = 0;
    if (l >= count) continue;
    const SolverContact& c = contacts[members[l]];
    batch.contact[l] = members[l];
    batch.a[l] = c.a;
    batch.b[l] = c.b;
    batch.lane[l] = -1;
    put(batch.normal, l, c.normal);
    for (int k = 0; k < 2; ++k) put(batch.tangent[k], l, c.tangent[k]);
    for (int k = 0; k < 3; ++k) {
      put(batch.linA[k], l, c.linA[k]);
      put(batch.linB[k], l, c.linB[k]);
    }
    batch.friction[l] = c.friction;
    batch.spread[l] = c.spread;
    for (int i = 0; i < c.count; ++i) {
      batch.pointOn[i][l] = -1;
      batch.bias[i][l] = c.separation[i] > 0 ? c.separation[i] * invDt : 0.0f;
      putRow(batch.rows[i], l, c.rows[i]);
    }
    for (int k = 0; k < 2; ++k) putRow(batch.slide[k], l, c.slide[k]);
    putRow(batch.twist, l, c.twist);
  }
}

namespace {

using V4 = ContactBatches::V4;

inline F4 dot4(const V4& a, const V4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V4 minus(const V4& a, const V4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// v + d * s (or v - d * s), only in the lanes of m.
inline void addScaled(V4& v, const V4& d, F4 s, M4 m) {
  v = {pick(m, v.x + d.x * s, v.x), pick(m, v.y + d.y * s, v.y), pick(m, v.z + d.z * s, v.z)};
}
inline void subScaled(V4& v, const V4& d, F4 s, M4 m) {
  v = {pick(m, v.x - d.x * s, v.x), pick(m, v.y - d.y * s, v.y), pick(m, v.z - d.z * s, v.z)};
}

template <bool kStaticA>
struct Lanes {
  Side a, b;
  M4 busy{};
  F4 tolerance;

  template <class RowT>
  void solve(RowT& r, const V4& dir, const V4& linA, const V4& linB, F4 bias, F4 lo, F4 hi, M4 m) {
    F4 speed;
    if constexpr (kStaticA) speed = dot4(b.v, dir) + dot4(b.w, r.angB);
    else speed = dot4(minus(b.v, a.v), dir) + dot4(b.w, r.angB) - dot4(a.w, r.angA);
    F4 total = r.impulse - r.mass * (speed + bias);
    total = pick(total < lo, lo, pick(hi < total, hi, total));
    const F4 change = total - r.impulse;
    if constexpr (!kStaticA) {
      subScaled(a.v, linA, change, m);
      subScaled(a.w, r.turnA, change, m);
    }
    addScaled(b.v, linB, change, m);
    addScaled(b.w, r.turnB, change, m);
    r.impulse = pick(m, total, r.impulse);
    busy |= m & (magnitude(change) > tolerance * r.mass);
  }

  void solve(ContactBatches::Batch& c) {
    const V4 zero{};
    F4 pressed{};
    for (int i = 0; i < 4; ++i) pressed = pick(c.pointOn[i], pressed + c.rows[i].impulse, pressed);
    const F4 limit = c.friction * pressed;
    for (int k = 0; k < 2; ++k)
      solve(c.slide[k], c.tangent[k], c.linA[k + 1], c.linB[k + 1], F4{}, -limit, limit, c.lane);
    solve(c.twist, zero, zero, zero, F4{}, -limit * c.spread, limit * c.spread, c.lane);
    for (int i = 0; i < 4; ++i)
      solve(c.rows[i], c.normal, c.linA[0], c.linB[0], c.bias[i], F4{}, splat(1e30f), c.pointOn[i]);
  }
};

void load(Side& s, const std::vector<SolverBody>& bodies, const int* index) {
  for (int l = 0; l < 4; ++l) {
    const SolverBody& body = bodies[index[l]];
    s.v.x[l] = body.v.x;
    s.v.y[l] = body.v.y;
    s.v.z[l] = body.v.z;
    s.w.x[l] = body.w.x;
    s.w.y[l] = body.w.y;
    s.w.z[l] = body.w.z;
  }
}

void save(const Side& s, std::vector<SolverBody>& bodies, const int* index, const int* contact) {
  for (int l = 0; l < 4 && contact[l] >= 0; ++l) {
    SolverBody& body = bodies[index[l]];
    body.v = {s.v.x[l], s.v.y[l], s.v.z[l]};
    body.w = {s.w.x[l], s.w.y[l], s.w.z[l]};
  }
}

template <bool kStaticA>
bool solveBatch(ContactBatches::Batch& c, std::vector<SolverBody>& bodies, float tolerance) {
  Lanes<kStaticA> lanes{};  // zeroed: GCC sees the lane-by-lane loads as reads of an unset vector
  lanes.tolerance = splat(tolerance);
  if constexpr (!kStaticA) load(lanes.a, bodies, c.a);
  load(lanes.b, bodies, c.b);
  lanes.solve(c);
  if constexpr (!kStaticA) save(lanes.a, bodies, c.a, c.contact);
  save(lanes.b, bodies, c.b, c.contact);
  const M4 busy = lanes.busy;
  return (busy[0] | busy[1] | busy[2] | busy[3]) != 0;
}

}  // namespace

bool ContactBatches::solve(std::vector<SolverBody>& bodies, float tolerance) {
  bool busy = false;
  for (Batch& c : batches_)
    busy = (c.staticA ? solveBatch<true>(c, bodies, tolerance) : solveBatch<false>(c, bodies, tolerance)) || busy;
  return busy;
}

void ContactBatches::store(std::vector<SolverContact>& contacts) const {
  for (const Batch& batch : batches_)
    for (int l = 0; l < 4 && batch.contact[l] >= 0; ++l) {
      SolverContact& c = contacts[batch.contact[l]];
      for (int i = 0; i < c.count; ++i) c.rows[i].impulse = batch.rows[i].impulse[l];
      for (int k = 0; k < 2; ++k) c.slide[k].impulse = batch.slide[k].impulse[l];
      c.twist.impulse = batch.twist.impulse[l];
    }
}

}  // namespace engine::physics
