#pragma once
#include "engine/media/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/particle_simulator.h"
#include "engine/render/save_notice.h"

namespace engine {

class World;
class SceneObject;
class SoundSource;

// Gathers what the world shows into a draw list: the main camera, every
// enabled renderer's mesh in its material's colour, 3D labels, a blob shadow
// under the runner (the object tagged "Player"), the particles, and the
// interface of every canvas in drawing order, and over it the notice that
// progress is not being saved. The same walk of the scene notes its sound
// sources. The walk passes over inactive subtrees whole: nothing there is
// drawn or heard.
class SceneCollector {
 public:
  // dt: this frame's game time, which the particles follow.
  void collect(World& world, float dt, DrawList& list);
  // The sound sources of active objects the last collect met, for SoundSync.
  const std::vector<SoundSource*>& sounds() const { return sounds_; }

 private:
  struct Bounds {
    Vec3 min, max;
  };
  // drawn: o's parent is not part of an interface.
  void visit(const SceneObject& o, const Mat4& parent, bool drawn, bool runner, DrawList& list);
  void addMeshes(const SceneObject& o, const Mat4& model, bool runner, DrawList& list);
  void addShadow(DrawList& list) const;
  void addInterface(World& world, DrawList& list) const;

  ParticleSimulator particles_;
  SaveNotice saveNotice_;
  std::vector<Bounds> runner_, ground_;
  std::vector<const ParticleEmitter*> emitters_;  // of active objects, in scene order
  std::vector<SoundSource*> sounds_;
  std::vector<Mat4> placed_;  // the nodes of the model addMeshes is at, kept to spare allocations
  MainCameraSearch camera_;
};

}  // namespace engine
