#include "tools/runner_model.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/clip_keys.h"

namespace tools {

using engine::AnimationClip;
using engine::ClipChannel;
using engine::Quat;
using engine::Vec3;

namespace {

constexpr float kHeight = 1.4f, kWidth = 0.7f;
constexpr float kBase = -0.7f, kMid = -0.1f, kNeck = 0.4f;  // joint heights

// One channel keyed at evenly spaced times over length seconds (the last key
// at length), each key from value(share of the way, 0 to 1).
ClipChannel positionKeys(const char* node, float length, int keys, const std::function<Vec3(float)>& value) {
  ClipChannel c;
  c.node = node;
  c.path = ClipChannel::Path::Position;
  for (int k = 0; k <= keys; ++k) {
    const float s = float(k) / float(keys);
    const Vec3 v = value(s);
    c.times.push_back(s * length);
    c.values.insert(c.values.end(), {v.x, v.y, v.z});
  }
  return c;
}

ClipChannel scaleKeys(const char* node, float length, int keys, const std::function<Vec3(float)>& value) {
  ClipChannel c = positionKeys(node, length, keys, value);
  c.path = ClipChannel::Path::Scale;
  return c;
}

// Euler angles in degrees, as the scenes write them.
ClipChannel rotationKeys(const char* node, float length, int keys, const std::function<Vec3(float)>& degrees) {
  ClipChannel c;
  c.node = node;
  c.path = ClipChannel::Path::Rotation;
  for (int k = 0; k <= keys; ++k) {
    const float s = float(k) / float(keys);
    const Quat q = Quat::euler(degrees(s));
    c.times.push_back(s * length);
    c.values.insert(c.values.end(), {q.x, q.y, q.z, q.w});
  }
  return c;
}

float wave(float s, float cycles = 1) { return std::sin(s * cycles * 2 * engine::kPi); }
Vec3 at(float y) { return {0, y, 0}; }
Vec3 squash(float amount) { return {1 + amount * 0.5f, 1 - amount, 1 + amount * 0.5f}; }

// The keys the others already give are left out.
AnimationClip clip(const char* name, const std::vector<ClipChannel>& channels) {
  AnimationClip c;
  c.name = name;
  for (const ClipChannel& ch : channels) {
    c.channels.push_back(withoutRedundantKeys(ch));
    c.duration = std::max(c.duration, ch.times.back());
  }
  return c;
}

std::vector<AnimationClip> clips() {
  return {
      // The menu: a slow breath.
      clip("Idle", {scaleKeys("Base", 2, 8, [](float s) { return squash(0.03f * wave(s)); }),
                    rotationKeys("Neck", 2, 8,
                                 [](float s) {
                                   return Vec3{0, 0, 3 * wave(s)};
                                 })}),
      // Running: a hop every 0.4 s, squashed as it touches down, and a wobble
      // from side to side whose neck lags behind.
      clip("Run", {positionKeys("Base", 0.8f, 16, [](float s) { return at(kBase + 0.08f * std::abs(wave(s))); }),
                   scaleKeys("Base", 0.8f, 16, [](float s) { return squash(0.07f * (1 - 2 * std::abs(wave(s)))); }),
                   rotationKeys("Base", 0.8f, 16,
                                [](float s) {
                                  return Vec3{4, 0, 6 * wave(s)};
                                }),
                   rotationKeys("Neck", 0.8f, 16,
                                [](float s) {
                                  return Vec3{0, 0, -5 * wave(s - 0.1f)};
                                })}),
      // On the jet: stretched tall and thin, fluttering.
      clip("Jet", {scaleKeys("Base", 0.3f, 6, [](float s) { return squash(-0.16f - 0.03f * wave(s)); }),
                   rotationKeys("Mid", 0.3f, 6,
                                [](float s) {
                                  return Vec3{-6, 0, 2 * wave(s)};
                                })}),
      // Landing: flattened at once, springing back over a quarter second.
      clip("Land", {scaleKeys("Base", 0.3f, 6,
                              [](float s) { return squash(0.28f * (1 - s) * std::cos(s * 1.5f * engine::kPi)); }),
                    positionKeys("Base", 0.3f, 6, [](float s) { return at(kBase); })}),
      // The end launch: shaken hard, stretched by the blast.
      clip("Shake", {rotationKeys("Base", 0.2f, 8,
                                  [](float s) {
                                    return Vec3{0, 0, 12 * wave(s, 2)};
                                  }),
                     scaleKeys("Base", 0.2f, 8, [](float s) { return squash(-0.12f + 0.04f * wave(s, 2)); }),
                     rotationKeys("Neck", 0.2f, 8,
                                  [](float s) {
                                    return Vec3{0, 0, -10 * wave(s, 2)};
                                  })}),
      // The win: a squash, a hop with a full turn, and a bow of the neck.
      clip("Win",
           {positionKeys("Base", 1, 10, [](float s) { return at(kBase + 0.6f * std::max(0.0f, wave(s * 0.5f))); }),
            rotationKeys("Base", 1, 10,
                         [](float s) {
                           return Vec3{0, 360 * std::min(1.0f, s * 1.25f), 0};
                         }),
            scaleKeys("Base", 1, 10, [](float s) { return squash(s < 0.2f ? 0.25f * wave(s * 2.5f) : 0.0f); }),
            rotationKeys("Neck", 1, 10,
                         [](float s) {
                           return Vec3{20 * std::max(0.0f, s - 0.6f) / 0.4f, 0, 0};
                         })}),
      // At rest on the score road: cheerful little hops.
      clip("Cheer",
           {positionKeys("Base", 0.6f, 12, [](float s) { return at(kBase + 0.2f * std::abs(wave(s * 0.5f))); }),
            scaleKeys("Base", 0.6f, 12, [](float s) { return squash(0.1f * wave(s)); }),
            rotationKeys("Neck", 0.6f, 12,
                         [](float s) {
                           return Vec3{10, 0, 8 * wave(s)};
                         })}),
      // A crash: tipped over forwards with a bounce, lying on its side.
      clip("Crash",
           {rotationKeys("Base", 0.7f, 14,
                         [](float s) {
                           return Vec3{std::min(1.0f, s * 1.6f) * 90 - 12 * std::max(0.0f, wave(s)) * s, 0, 15 * s};
                         }),
            positionKeys("Base", 0.7f, 14, [](float s) { return at(kBase + 0.35f * std::min(1.0f, s * 1.6f)); }),
            rotationKeys("Neck", 0.7f, 14,
                         [](float s) {
                           return Vec3{-25 * wave(s * 0.5f), 0, 0};
                         })}),
      // Lost in the platform mode: reeling round in circles.
      clip("Dizzy", {rotationKeys("Base", 1.2f, 12,
                                  [](float s) {
                                    return Vec3{8 * wave(s), 0, 8 * wave(s + 0.25f)};
                                  }),
                     rotationKeys("Neck", 1.2f, 12,
                                  [](float s) {
                                    return Vec3{-10 * wave(s), 0, -10 * wave(s + 0.25f)};
                                  })}),
      // Falling off: tipping over backwards.
      clip("Fall", {rotationKeys("Base", 0.6f, 6,
                                 [](float s) {
                                   return Vec3{-90 * s * s, 0, 0};
                                 }),
                    scaleKeys("Base", 0.6f, 6, [](float s) { return squash(-0.1f * s); })}),
  };
}

}  // namespace

engine::ModelData runnerModel(const engine::ModelMesh& unitBottle) {
  engine::ModelData m;
  engine::ModelMesh body = unitBottle;
  body.name = "Bottle";
  for (Vec3& p : body.positions) p = engine::scale(p, {kWidth, kHeight, kWidth});
  for (Vec3& n : body.normals) n = engine::scale(n, {1 / kWidth, 1 / kHeight, 1 / kWidth}).normalized();
  // Each vertex follows the two joints nearest its height, blended between them.
  for (const Vec3& p : body.positions) {
    std::array<uint16_t, 4> j{0, 1, 2, 0};
    std::array<float, 4> w{0, 0, 0, 0};
    if (p.y <= kMid) {
      const float s = std::clamp((p.y - kBase) / (kMid - kBase), 0.0f, 1.0f);
      w[0] = 1 - s, w[1] = s;
    } else {
      const float s = std::clamp((p.y - kMid) / (kNeck - kMid), 0.0f, 1.0f);
      w[1] = 1 - s, w[2] = s;
    }
    body.joints.push_back(j);
    body.weights.push_back(w);
  }
  m.meshes.push_back(body);
  const auto node = [&](const char* name, int parent, Vec3 position, int mesh = -1, int skin = -1) {
    engine::ModelNode n;
    n.name = name;
    n.parent = parent;
    n.rest.position = position;
    n.mesh = mesh;
    n.skin = skin;
    m.nodes.push_back(n);
  };
  node("Body", -1, {}, 0, 0);
  node("Base", 0, at(kBase));
  node("Mid", 1, at(kMid - kBase));
  node("Neck", 2, at(kNeck - kMid));
  engine::ModelSkin skin;
  skin.joints = {1, 2, 3};
  for (float y : {kBase, kMid, kNeck}) skin.inverseBind.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -y, 0, 1});
  m.skins.push_back(skin);
  m.clips = clips();
  return m;
}

}  // namespace tools
