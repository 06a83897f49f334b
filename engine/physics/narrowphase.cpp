#include "engine/physics/narrowphase.h"

#include <bit>
#include <limits>

#include "engine/physics/lane_vectors.h"

namespace engine::physics {

namespace {

using lanes::F4;
using lanes::M4;

void add(Manifold& m, Vec3 position, float separation) {
  if (m.count < Manifold::kMaxPoints) m.points[m.count++] = {position, separation};
}

void flip(Manifold& m) { m.normal = -m.normal; }

// Parameters s, t of the closest points of segments p1q1 and p2q2.
void closestOnSegments(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, float& s, float& t) {
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
  constexpr float eps = 1e-12f;
  if (a <= eps && e <= eps) {
    s = t = 0;
    return;
  }
  if (a <= eps) {
    s = 0;
    t = clamp01(f / e);
    return;
  }
  const float c = dot(d1, r);
  if (e <= eps) {
    t = 0;
    s = clamp01(-c / a);
    return;
  }
  const float b = dot(d1, d2);
  const float denom = a * e - b * b;
  if (denom > 1e-6f * a * e) {
    s = clamp01((b * f - c * e) / denom);
  } else {
    // Parallel: the middle of the overlap, so that a capsule lying along another rests on its middle.
    const float t0 = dot(p2 - p1, d1) / a, t1 = dot(q2 - p1, d1) / a;
    const float lo = std::max(0.0f, std::min(t0, t1)), hi = std::min(1.0f, std::max(t0, t1));
    s = lo <= hi ? 0.5f * (lo + hi) : clamp01(t0);
  }
  t = (b * s + f) / e;
  if (t < 0) {
    t = 0;
    s = clamp01(-c / a);
  } else if (t > 1) {
    t = 1;
    s = clamp01((b - c) / a);
  }
}

void spheres(Vec3 ca, float ra, Vec3 cb, float rb, float margin, Manifold& m) {
  const Vec3 d = cb - ca;
  const float dist = d.length();
  const float sep = dist - ra - rb;
  if (sep > margin) return;
  m.normal = dist > 1e-6f ? d / dist : Vec3::up();
  add(m, (ca + m.normal * ra + cb - m.normal * rb) * 0.5f, sep);
}

void capsuleSphere(const WorldShape& cap, const WorldShape& sph, float margin, Manifold& m) {
  const Vec3 d = cap.p1 - cap.p0;
  const float len2 = dot(d, d);
  const float t = len2 > 1e-12f ? clamp01(dot(sph.center - cap.p0, d) / len2) : 0.0f;
  spheres(cap.p0 + d * t, cap.radius, sph.center, sph.radius, margin, m);
}

void capsules(const WorldShape& a, const WorldShape& b, float margin, Manifold& m) {
  float s, t;
  closestOnSegments(a.p0, a.p1, b.p0, b.p1, s, t);
  spheres(a.p0 + (a.p1 - a.p0) * s, a.radius, b.p0 + (b.p1 - b.p0) * t, b.radius, margin, m);
}

Vec3 clampToBox(Vec3 p, Vec3 e) {
  return {std::clamp(p.x, -e.x, e.x), std::clamp(p.y, -e.y, e.y), std::clamp(p.z, -e.z, e.z)};
}

// Signed distance from a point to a box, both in the box's frame: the outward
// normal and the nearest surface point come with it.
float boxDistance(Vec3 p, Vec3 e, Vec3& normal, Vec3& surface) {
  const Vec3 q = clampToBox(p, e);
  const Vec3 d = p - q;
  const float dist2 = dot(d, d);
  if (dist2 > 1e-12f) {
    const float dist = std::sqrt(dist2);
    normal = d / dist;
    surface = q;
    return dist;
  }
  int axis = 0;
  float depth = e.x - std::fabs(p.x);
  for (int i = 1; i < 3; ++i) {
    const float di = e[i] - std::fabs(p[i]);
    if (di < depth) {
      depth = di;
      axis = i;
    }
  }
  normal = Vec3{};
  normal[axis] = p[axis] >= 0 ? 1.0f : -1.0f;
  surface = p;
  surface[axis] = normal[axis] * e[axis];
  return -depth;
}

Vec3 toBox(const WorldShape& box, Vec3 p) { return box.axes.transposedTimes(p - box.center); }
Vec3 fromBox(const WorldShape& box, Vec3 p) { return box.center + box.axes * p; }

void sphereBox(const WorldShape& sph, const WorldShape& box, float margin, Manifold& m) {
  Vec3 n, surface;
  const float dist = boxDistance(toBox(box, sph.center), box.halfExtents, n, surface);
  const float sep = dist - sph.radius;
  if (sep > margin) return;
  const Vec3 nw = box.axes * n;  // from the box towards the sphere
  m.normal = -nw;
  add(m, (fromBox(box, surface) + sph.center - nw * sph.radius) * 0.5f, sep);
}

// The segment parameter nearest the box (box frame). The squared distance to a
// box is convex along a line, so a golden-section search finds its minimum.
float nearestOnSegment(Vec3 p0, Vec3 p1, Vec3 e) {
  auto f = [&](float t) {
    const Vec3 p = p0 + (p1 - p0) * t;
    const Vec3 d = p - clampToBox(p, e);
    return dot(d, d);
  };
  constexpr float g = 0.6180339887f;
  float lo = 0, hi = 1;
  float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  float f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < 24; ++i) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - g * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + g * (hi - lo);
      f2 = f(x2);
    }
  }
  float best = 0.5f * (lo + hi), fb = f(best);
  for (float end : {0.0f, 1.0f}) {
    const float fe = f(end);
    if (fe < fb) {
      best = end;
      fb = fe;
    }
  }
  return best;
}

void capsuleBox(const WorldShape& cap, const WorldShape& box, float margin, Manifold& m) {
  const Vec3 e = box.halfExtents;
  const Vec3 p0 = toBox(box, cap.p0), p1 = toBox(box, cap.p1);
  const float r = cap.radius;
  Vec3 q = p0 + (p1 - p0) * nearestOnSegment(p0, p1, e);
  Vec3 n, surface;
  float sep = boxDistance(q, e, n, surface) - r;
  if (sep > -r + 1e-5f) {
    if (sep > margin) return;
  } else {
    // The segment enters the box: push out along the box face that needs the least travel.
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
      for (float sign : {1.0f, -1.0f}) {
        const float lowest = std::min(sign * p0[i], sign * p1[i]);
        const float depth = e[i] - lowest + r;
        if (depth < best) {
          best = depth;
          n = Vec3{};
          n[i] = sign;
          q = sign * p0[i] <= sign * p1[i] ? p0 : p1;
        }
      }
    }
    sep = -best;
    surface = q - n * (dot(q, n) - dot(e, scale(n, n)));
  }
  m.normal = -(box.axes * n);

  // Against a face, clip the segment to the face so that a capsule lying on it gets two points.
  int face = -1;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(n[i]) > 0.9999f) face = i;
  if (face >= 0) {
    const float sign = n[face] > 0 ? 1.0f : -1.0f;
    float lo = 0, hi = 1;
    for (int k = 0; k < 3 && lo <= hi; ++k) {
      if (k == face) continue;
      const float a = p0[k], d = p1[k] - p0[k];
      if (std::fabs(d) < 1e-9f) {
        if (std::fabs(a) > e[k]) hi = -1;
        continue;
      }
      float t0 = (-e[k] - a) / d, t1 = (e[k] - a) / d;
      if (t0 > t1) std::swap(t0, t1);
      lo = std::max(lo, t0);
      hi = std::min(hi, t1);
    }
    if (lo <= hi) {
      for (float t : {lo, hi}) {
        const Vec3 p = p0 + (p1 - p0) * t;
        const float s = sign * p[face] - e[face] - r;
        if (s > margin) continue;
        Vec3 onFace = p;
        onFace[face] = sign * e[face];
        add(m, fromBox(box, (onFace + p - n * r) * 0.5f), s);
        if (hi - lo < 1e-6f) break;
      }
      if (m.count > 0) return;
    }
  }
  add(m, fromBox(box, (surface + q - n * r) * 0.5f), sep);
}

// A convex polygon gains at most one corner a clip, but rounding can leave a
// clipped face a hair from convex, with corners either side of the next plane
// in turn. Every crossing needs a corner strictly on each side, so n corners
// give at most n + n / 2: a box face clipped four times, 4 -> 6 -> 9 -> 13 -> 19.
constexpr int clippedCorners(int corners, int clips) {
  return clips == 0 ? corners : clippedCorners(corners + corners / 2, clips - 1);
}
constexpr int kClipCorners = clippedCorners(4, 4);

// A corner of a face being clipped, relative to the reference face's centre:
// x, y, z and its offset along the side axis it is being clipped to.
using Corner = F4;
Vec3 at(Corner c) { return {c[0], c[1], c[2]}; }

// Sutherland-Hodgman clip of a polygon to sign * offset <= limit, sign 1 or
// -1: the side planes come in pairs facing apart, and a corner's distance past
// the far one is its distance past the near one negated (dot(p, -axis) is
// -dot(p, axis) exactly, but for the sign of a zero, which neither the tests
// nor the ratio below can see), so the offset is taken once per corner. A
// polygon wholly inside stays where it is (-1: out is left alone).
int clipPolygon(const Corner* in, int n, float sign, float limit, Vec3 axis, Corner* out) {
  float d[kClipCorners];
  bool past = false;  // not cut short: which corners are past is anyone's guess
  for (int i = 0; i < n; ++i) {
    d[i] = sign * in[i][3] - limit;
    past |= !(d[i] <= 0);
  }
  if (!past) return -1;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    const int j = i + 1 < n ? i + 1 : 0;
    const float da = d[i], db = d[j];
    if (da <= 0) out[k++] = in[i];
    if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
      Corner c = in[i] + (in[j] - in[i]) * (da / (da - db));
      c[3] = dot(at(c), axis);
      out[k++] = c;
    }
  }
  return k;
}

// Face contact: ref's face with outward normal n (unit, along ref's axis
// `axis`) against the most opposed face of inc.
void faceContact(const WorldShape& ref, int axis, Vec3 n, const WorldShape& inc, float margin, Manifold& m) {
  int incAxis = 0;
  float best = -1;
  for (int j = 0; j < 3; ++j) {
    const float d = std::fabs(dot(inc.axes.col(j), n));
    if (d > best) {
      best = d;
      incAxis = j;
    }
  }
  const Vec3 incAxis3 = inc.axes.col(incAxis);
  const Vec3 incNormal = incAxis3 * (dot(incAxis3, n) > 0 ? -1.0f : 1.0f);
  const Vec3 c = inc.center + incNormal * inc.halfExtents[incAxis];
  const int u = (incAxis + 1) % 3, v = (incAxis + 2) % 3;
  const Vec3 du = inc.axes.col(u) * inc.halfExtents[u], dv = inc.axes.col(v) * inc.halfExtents[v];
  // Work relative to the reference centre, so that the side planes pass through zero offsets.
  Corner buffers[2][kClipCorners];
  Corner *poly = buffers[0], *spare = buffers[1];
  const Vec3 base = c - ref.center;
  const Vec3 corners[4] = {base + du + dv, base - du + dv, base - du - dv, base + du - dv};
  for (int i = 0; i < 4; ++i) poly[i] = Corner{corners[i].x, corners[i].y, corners[i].z, 0};
  int count = 4;
  for (int k = 0; k < 3 && count > 0; ++k) {
    if (k == axis) continue;
    const Vec3 side = ref.axes.col(k);
    for (int i = 0; i < count; ++i) poly[i][3] = dot(at(poly[i]), side);
    for (const float sign : {1.0f, -1.0f}) {
      const int clipped = clipPolygon(poly, count, sign, ref.halfExtents[k], side, spare);
      if (clipped < 0) continue;
      count = clipped;
      std::swap(poly, spare);
    }
  }
  for (int i = 0; i < count; ++i) {
    const Vec3 p = at(poly[i]);
    const float sep = dot(p, n) - ref.halfExtents[axis];
    if (sep <= margin) add(m, ref.center + p - n * (sep * 0.5f), sep);
  }
}

// A rotation's rows: lane i of rows[k] is coordinate k of column i.
void rowsOf(const Mat3& m, F4 (&rows)[3]) {
  rows[0] = F4{m.c0.x, m.c1.x, m.c2.x, 0};
  rows[1] = F4{m.c0.y, m.c1.y, m.c2.y, 0};
  rows[2] = F4{m.c0.z, m.c1.z, m.c2.z, 0};
}
// Lane j of the result: lane j + 1 (round the first three) of v, or lane j + 2.
F4 nextLane(F4 v) { return __builtin_shufflevector(v, v, 1, 2, 0, 3); }
F4 afterNextLane(F4 v) { return __builtin_shufflevector(v, v, 2, 0, 1, 3); }

// The axes that can part two boxes, with the projections they share, each
// three at a time, one per lane (every lane worked out as one axis alone would
// be). Each gap is between the boxes' shadows on the axis (negative: they overlap).
struct BoxAxes {
  static constexpr int kNext[3] = {1, 2, 0};  // the axis after each, round
  const WorldShape &A, &B;
  Vec3 d;          // from A's centre to B's
  F4 dA, dB;       // d along each box's axes, lane i: axis i
  F4 c[3], ac[3];  // lane j of c[i]: A's axis i dotted with B's axis j; ac: its size, a hair more
  F4 acB[3];       // lane i of acB[j]: ac[i] lane j

  BoxAxes(const WorldShape& boxA, const WorldShape& boxB) : A(boxA), B(boxB), d(boxB.center - boxA.center) {
    F4 a[3], b[3];
    rowsOf(A.axes, a);
    rowsOf(B.axes, b);
    dA = a[0] * d.x + a[1] * d.y + a[2] * d.z;
    dB = b[0] * d.x + b[1] * d.y + b[2] * d.z;
    const F4 hair = lanes::splat(1e-6f);
    for (int i = 0; i < 3; ++i) {
      const Vec3 ai = A.axes.col(i), bi = B.axes.col(i);
      c[i] = ai.x * b[0] + ai.y * b[1] + ai.z * b[2];
      ac[i] = lanes::magnitude(c[i]) + hair;
      acB[i] = lanes::magnitude(a[0] * bi.x + a[1] * bi.y + a[2] * bi.z) + hair;
    }
  }
  F4 facesA() const {
    const Vec3 eb = B.halfExtents;
    const F4 ea{A.halfExtents.x, A.halfExtents.y, A.halfExtents.z, 0};
    return lanes::magnitude(dA) - (ea + eb.x * acB[0] + eb.y * acB[1] + eb.z * acB[2]);
  }
  F4 facesB() const {
    const Vec3 ea = A.halfExtents;
    const F4 eb{B.halfExtents.x, B.halfExtents.y, B.halfExtents.z, 0};
    return lanes::magnitude(dB) - (eb + ea.x * ac[0] + ea.y * ac[1] + ea.z * ac[2]);
  }
  // Edge i of A across each edge j of B, worked in A's frame: the gaps before
  // normalising and the axes' squared lengths, lane j. Bit j of the result is
  // set unless the edges are parallel, which a face axis covers, or the gap is
  // surely no more than `below`: the axis's length is at most 1, so a negative
  // gap only falls when divided by it, and that needs no square root.
  int edges(int i, float below, F4& unscaled, F4& len2) const {
    const int i1 = kNext[i], i2 = kNext[i1];
    const Vec3 ea = A.halfExtents, eb = B.halfExtents;
    len2 = 1 - c[i] * c[i];
    const F4 ra = ea[i1] * ac[i2] + ea[i2] * ac[i1];
    const F4 rb = F4{eb.y, eb.z, eb.x, 0} * afterNextLane(ac[i]) + F4{eb.z, eb.x, eb.y, 0} * nextLane(ac[i]);
    unscaled = lanes::magnitude(dA[i2] * c[i1] - dA[i1] * c[i2]) - ra - rb;
    const M4 passed = (len2 < 1e-8f) | ((unscaled < 0) & (unscaled <= below));
    return lanes::bits(~passed) & 7;
  }
  // Whether the axis of A's edge i across B's edge j parts the boxes by more than margin.
  bool edgeParts(int i, int j, float margin) const {
    F4 unscaled, len2;
    return (edges(i, margin, unscaled, len2) >> j & 1) && unscaled[j] / std::sqrt(len2[j]) > margin;
  }
};

// Whether the axis that parted two boxes still does: axes numbered 0-2 for A's
// faces, 3-5 for B's, 6 + 3 i + j for A's edge i across B's edge j. A face's
// axis needs only its three projections, worked out as BoxAxes works them out.
bool stillParted(const WorldShape& A, const WorldShape& B, int axis, float margin) {
  if (axis >= 6) return BoxAxes(A, B).edgeParts((axis - 6) / 3, (axis - 6) % 3, margin);
  const bool ofA = axis < 3;
  const WorldShape& own = ofA ? A : B;
  const WorldShape& other = ofA ? B : A;
  const int k = axis % 3;
  const Vec3 u = own.axes.col(k), e = other.halfExtents;
  auto shadow = [&](int j) { return std::fabs(dot(u, other.axes.col(j))) + 1e-6f; };
  const float gap = std::fabs(dot(B.center - A.center, u)) -
                    (own.halfExtents[k] + e.x * shadow(0) + e.y * shadow(1) + e.z * shadow(2));
  return gap > margin;
}

void boxes(const WorldShape& A, const WorldShape& B, float margin, int& parting, Manifold& m) {
  if (parting >= 0 && stillParted(A, B, parting, margin)) return;  // still apart where they were last time
  parting = -1;
  const BoxAxes axes(A, B);
  const F4 gapsA = axes.facesA(), gapsB = axes.facesB();
  float sepA = -std::numeric_limits<float>::max(), sepB = sepA, sepE = sepA;
  int faceA = 0, faceB = 0;
  for (int i = 0; i < 3; ++i) {
    const float s = gapsA[i];
    if (s > margin) {
      parting = i;
      return;
    }
    if (s > sepA) {
      sepA = s;
      faceA = i;
    }
  }
  for (int j = 0; j < 3; ++j) {
    const float s = gapsB[j];
    if (s > margin) {
      parting = 3 + j;
      return;
    }
    if (s > sepB) {
      sepB = s;
      faceB = j;
    }
  }
  // Prefer faces, and the first box's face, so the manifold does not flip between near-equal axes:
  // an edge is taken only above this, and one that can neither part the boxes nor be taken is passed over.
  const bool useB = sepB > sepA + 1e-3f;
  const float sepFace = useB ? sepB : sepA;
  const float edgeWins = sepFace + 5e-3f + 0.05f * std::fabs(sepFace);
  const float below = std::min(margin, edgeWins);
  Vec3 edgeAxis;
  int edgeI = 0, edgeJ = 0;
  for (int i = 0; i < 3; ++i) {
    F4 unscaled, len2;
    int open = axes.edges(i, below, unscaled, len2);
    if (open == 0) continue;
    const F4 len = lanes::root(len2), gaps = unscaled / len;
    for (; open != 0; open &= open - 1) {
      const int j = std::countr_zero(static_cast<unsigned>(open));
      const float s = gaps[j];
      if (s > margin) {
        parting = 6 + 3 * i + j;
        return;
      }
      if (s > sepE) {
        sepE = s;
        Vec3 local;
        const int i1 = BoxAxes::kNext[i], i2 = BoxAxes::kNext[i1];
        local[i1] = -axes.c[i2][j] / len[j];
        local[i2] = axes.c[i1][j] / len[j];
        edgeAxis = A.axes * local;
        edgeI = i;
        edgeJ = j;
      }
    }
  }
  const Vec3 d = axes.d;
  const Vec3 ea = A.halfExtents, eb = B.halfExtents;
  if (sepE > edgeWins) {
    Vec3 n = dot(edgeAxis, d) < 0 ? -edgeAxis : edgeAxis;
    Vec3 ca = A.center, cb = B.center;
    for (int k = 0; k < 3; ++k) {
      if (k != edgeI) ca += A.axes.col(k) * (dot(A.axes.col(k), n) > 0 ? ea[k] : -ea[k]);
      if (k != edgeJ) cb += B.axes.col(k) * (dot(B.axes.col(k), n) > 0 ? -eb[k] : eb[k]);
    }
    const Vec3 ua = A.axes.col(edgeI) * ea[edgeI], ub = B.axes.col(edgeJ) * eb[edgeJ];
    float s, t;
    closestOnSegments(ca - ua, ca + ua, cb - ub, cb + ub, s, t);
    const Vec3 pa = ca - ua + ua * (2 * s), pb = cb - ub + ub * (2 * t);
    m.normal = n;
    add(m, (pa + pb) * 0.5f, dot(pb - pa, n));
    return;
  }
  if (useB) {
    const Vec3 axis = B.axes.col(faceB);
    const Vec3 n = dot(axis, d) < 0 ? -axis : axis;  // from A to B
    m.normal = n;
    faceContact(B, faceB, -n, A, margin, m);
  } else {
    const Vec3 axis = A.axes.col(faceA);
    const Vec3 n = dot(axis, d) < 0 ? -axis : axis;
    m.normal = n;
    faceContact(A, faceA, n, B, margin, m);
  }
}

}  // namespace

void keepFour(Manifold& m, const int* keep, int keepCount) {
  if (m.count <= 4) return;
  const ContactPoint* p = m.points;
  bool chosen[Manifold::kMaxPoints] = {};
  int picked[4];
  int n = 0;
  for (int k = 0; k < keepCount && n < 4; ++k) {
    if (chosen[keep[k]]) continue;
    chosen[keep[k]] = true;
    picked[n++] = keep[k];
  }
  // Scores for the next pick: the deepest, then the farthest from it, then the
  // farthest from their line, then the farthest on the other side of that line.
  auto score = [&](int i) {
    if (n == 0) return -p[i].separation;  // before picked[0] is read: nothing is picked yet
    const Vec3 d = p[i].position - p[picked[0]].position;
    if (n == 1) return d.lengthSquared();
    const Vec3 edge = p[picked[1]].position - p[picked[0]].position;
    if (n == 2) return cross(edge, d).lengthSquared();
    const float side = dot(cross(edge, p[picked[2]].position - p[picked[0]].position), m.normal);
    return side >= 0 ? -dot(cross(edge, d), m.normal) : dot(cross(edge, d), m.normal);
  };
  while (n < 4) {
    int best = -1;
    for (int i = 0; i < m.count; ++i)
      if (!chosen[i] && (best < 0 || score(i) > score(best))) best = i;
    chosen[best] = true;
    picked[n++] = best;
  }
  ContactPoint kept[4];
  for (int k = 0; k < 4; ++k) kept[k] = p[picked[k]];
  std::copy(kept, kept + 4, m.points);
  m.count = 4;
}

void collide(const WorldShape& a, const WorldShape& b, float margin, int& parting, Manifold& m) {
  m.normal = {};
  m.count = 0;
  using K = ShapeKind;
  switch (a.kind) {
    case K::Sphere:
      switch (b.kind) {
        case K::Sphere: return spheres(a.center, a.radius, b.center, b.radius, margin, m);
        case K::Capsule: capsuleSphere(b, a, margin, m); return flip(m);
        case K::Box: return sphereBox(a, b, margin, m);
      }
      break;
    case K::Capsule:
      switch (b.kind) {
        case K::Sphere: return capsuleSphere(a, b, margin, m);
        case K::Capsule: return capsules(a, b, margin, m);
        case K::Box: return capsuleBox(a, b, margin, m);
      }
      break;
    case K::Box:
      switch (b.kind) {
        case K::Sphere: sphereBox(b, a, margin, m); return flip(m);
        case K::Capsule: capsuleBox(b, a, margin, m); return flip(m);
        case K::Box: return boxes(a, b, margin, parting, m);
      }
      break;
  }
}

}  // namespace engine::physics
