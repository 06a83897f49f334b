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
  // Each contact joins the first group with room after the groups that hold its
  // moving bodies' earlier contacts; contacts against the static world and
  // between two bodies go in groups of their own kind.
  lastGroup_.assign(bodyCount, -1);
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
  batches_.resize(groups_.size());
  for (size_t g = 0; g < groups_.size(); ++g)
    fill(batches_[g], contacts, groups_[g].members, groups_[g].count, groups_[g].staticA, invDt);
}

void ContactBatches::fill(Batch& batch, const std::vector<SolverContact>& contacts, const int* members, int count,
                          bool staticA, float invDt) {
  static const SolverContact kEmpty;  // for lanes not in use: no points, no bodies
  const SolverContact* in[4];
  for (int l = 0; l < 4; ++l) {
    in[l] = l < count ? &contacts[members[l]] : &kEmpty;
    batch.contact[l] = l < count ? members[l] : -1;
    batch.a[l] = in[l]->a;
    batch.b[l] = in[l]->b;
  }
  // Each vector is made whole from the four contacts, lane l from in[l].
  auto lanes = [&](auto get) { return F4{get(*in[0]), get(*in[1]), get(*in[2]), get(*in[3])}; };
  auto on = [&](auto test) { return M4{test(*in[0]), test(*in[1]), test(*in[2]), test(*in[3])}; };
  auto vec = [&](auto get) {
    return V4{lanes([&](const SolverContact& c) { return get(c).x; }),
              lanes([&](const SolverContact& c) { return get(c).y; }),
              lanes([&](const SolverContact& c) { return get(c).z; })};
  };
  auto row = [&](auto get) {
    return Row{vec([&](const SolverContact& c) { return get(c).angA; }),
               vec([&](const SolverContact& c) { return get(c).angB; }),
               vec([&](const SolverContact& c) { return get(c).turnA; }),
               vec([&](const SolverContact& c) { return get(c).turnB; }),
               lanes([&](const SolverContact& c) { return get(c).mass; }),
               lanes([&](const SolverContact& c) { return get(c).impulse; })};
  };
  batch.staticA = staticA;
  batch.rowsInAll = 4;
  batch.rowsInAny = 0;
  for (int l = 0; l < count; ++l) {
    batch.rowsInAll = std::min(batch.rowsInAll, in[l]->count);
    batch.rowsInAny = std::max(batch.rowsInAny, in[l]->count);
  }
  batch.lane = on([&](const SolverContact& c) { return &c == &kEmpty ? 0 : -1; });
  batch.normal = vec([](const SolverContact& c) { return c.normal; });
  for (int k = 0; k < 2; ++k) batch.tangent[k] = vec([k](const SolverContact& c) { return c.tangent[k]; });
  for (int k = 0; k < 3; ++k) {
    batch.linA[k] = vec([k](const SolverContact& c) { return c.linA[k]; });
    batch.linB[k] = vec([k](const SolverContact& c) { return c.linB[k]; });
  }
  batch.friction = lanes([](const SolverContact& c) { return c.friction; });
  batch.spread = lanes([](const SolverContact& c) { return c.spread; });
  for (int i = 0; i < 4; ++i) {
    batch.pointOn[i] = on([i](const SolverContact& c) { return i < c.count ? -1 : 0; });
    batch.bias[i] = lanes([i, invDt](const SolverContact& c) {
      return i < c.count && c.separation[i] > 0 ? c.separation[i] * invDt : 0.0f;
    });
    batch.rows[i] = row([i](const SolverContact& c) -> const SolverRow& { return c.rows[i]; });
  }
  for (int k = 0; k < 2; ++k)
    batch.slide[k] = row([k](const SolverContact& c) -> const SolverRow& { return c.slide[k]; });
  batch.twist = row([](const SolverContact& c) -> const SolverRow& { return c.twist; });
}

namespace {

using V4 = ContactBatches::V4;

inline F4 dot4(const V4& a, const V4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V4 minus(const V4& a, const V4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// v + d * s (or v - d * s), only in the lanes of m unless every lane takes part.
template <bool kMasked>
inline void addScaled(V4& v, const V4& d, F4 s, M4 m) {
  if constexpr (kMasked) v = {pick(m, v.x + d.x * s, v.x), pick(m, v.y + d.y * s, v.y), pick(m, v.z + d.z * s, v.z)};
  else v = {v.x + d.x * s, v.y + d.y * s, v.z + d.z * s};
}
template <bool kMasked>
inline void subScaled(V4& v, const V4& d, F4 s, M4 m) {
  if constexpr (kMasked) v = {pick(m, v.x - d.x * s, v.x), pick(m, v.y - d.y * s, v.y), pick(m, v.z - d.z * s, v.z)};
  else v = {v.x - d.x * s, v.y - d.y * s, v.z - d.z * s};
}

template <bool kStaticA>
struct Lanes {
  Side a, b;
  M4 busy{};
  F4 tolerance;

  // A row of every lane in use (kMasked false) or of the lanes in m. A lane not
  // in use reads the static world, whose velocities are zero, and its rows are
  // zero, so it stays at zero and is never stored: only rows that some lane in
  // use lacks need the mask.
  template <bool kMasked, class RowT>
  [[gnu::always_inline]] void solve(RowT& r, const V4& dir, const V4& linA, const V4& linB, F4 bias, F4 lo, F4 hi,
                                    M4 m) {
    F4 speed;
    if constexpr (kStaticA) speed = dot4(b.v, dir) + dot4(b.w, r.angB);
    else speed = dot4(minus(b.v, a.v), dir) + dot4(b.w, r.angB) - dot4(a.w, r.angA);
    F4 total = r.impulse - r.mass * (speed + bias);
    total = pick(total < lo, lo, pick(hi < total, hi, total));
    const F4 change = total - r.impulse;
    if constexpr (!kStaticA) {
      subScaled<kMasked>(a.v, linA, change, m);
      subScaled<kMasked>(a.w, r.turnA, change, m);
    }
    addScaled<kMasked>(b.v, linB, change, m);
    addScaled<kMasked>(b.w, r.turnB, change, m);
    if constexpr (kMasked) {
      r.impulse = pick(m, total, r.impulse);
      busy |= m & (magnitude(change) > tolerance * r.mass);
    } else {
      r.impulse = total;
      busy |= magnitude(change) > tolerance * r.mass;
    }
  }

  void solve(ContactBatches::Batch& c) {
    const V4 zero{};
    F4 pressed{};
    for (int i = 0; i < 4; ++i) pressed = pick(c.pointOn[i], pressed + c.rows[i].impulse, pressed);
    const F4 limit = c.friction * pressed;
    for (int k = 0; k < 2; ++k)
      solve<false>(c.slide[k], c.tangent[k], c.linA[k + 1], c.linB[k + 1], F4{}, -limit, limit, c.lane);
    solve<false>(c.twist, zero, zero, zero, F4{}, -limit * c.spread, limit * c.spread, c.lane);
    for (int i = 0; i < c.rowsInAll; ++i)
      solve<false>(c.rows[i], c.normal, c.linA[0], c.linB[0], c.bias[i], F4{}, splat(1e30f), c.pointOn[i]);
    for (int i = c.rowsInAll; i < c.rowsInAny; ++i)
      solve<true>(c.rows[i], c.normal, c.linA[0], c.linB[0], c.bias[i], F4{}, splat(1e30f), c.pointOn[i]);
  }
};

Side load(const std::vector<SolverBody>& bodies, const int* index) {
  const SolverBody* in[4] = {&bodies[index[0]], &bodies[index[1]], &bodies[index[2]], &bodies[index[3]]};
  auto lanes = [&](auto get) { return F4{get(*in[0]), get(*in[1]), get(*in[2]), get(*in[3])}; };
  return {{lanes([](const SolverBody& b) { return b.v.x; }), lanes([](const SolverBody& b) { return b.v.y; }),
           lanes([](const SolverBody& b) { return b.v.z; })},
          {lanes([](const SolverBody& b) { return b.w.x; }), lanes([](const SolverBody& b) { return b.w.y; }),
           lanes([](const SolverBody& b) { return b.w.z; })}};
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
  Lanes<kStaticA> lanes{};  // zeroed: the static world's side is never read
  lanes.tolerance = splat(tolerance);
  if constexpr (!kStaticA) lanes.a = load(bodies, c.a);
  lanes.b = load(bodies, c.b);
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
